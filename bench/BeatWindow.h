#pragma once

#include "app/TForm1.h"
#include "indicator/BukPozicUnit.h"
#include "platform/Sound.h"
#include "text/Text.h"

#include <QApplication>
#include <QScreen>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

// The main window reading a generated prose document (Windows-1251), for the beat
// benchmarks. The click is silent.
namespace beatbench {

class SilentClick : public platform::ClickSound {
public:
    void play() override {}
};

inline std::string WriteProse(std::int64_t size) {
    std::string pattern = "/tmp/bench_beat-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    std::string text;
    std::uint32_t x = 777;
    auto next = [&x] {
        x = x * 1103515245 + 12345;
        return x >> 16;
    };
    while (static_cast<std::int64_t>(text.size()) < size) {
        const unsigned length = 1 + next() % 12;
        for (unsigned i = 0; i < length; ++i)
            text.push_back(static_cast<char>(0xE0 + next() % 32));
        text += next() % 12 == 0 ? "\r\n" : " ";
    }
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
    close(fd);
    return pattern;
}

// A window of `clientWidth` x `clientHeight` reading the document at `path` in `fontPixels`,
// on the first screen of device pixel ratio `ratio` (see TwoScreens).
inline std::unique_ptr<TForm1> OpenWindow(const std::string& path, int clientWidth,
                                          int clientHeight, int fontPixels, int mode,
                                          double ratio = 1.0) {
    platform::setClickSound(std::make_unique<SilentClick>());
    auto form = std::make_unique<TForm1>();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (ratio != 1.0 && screen->devicePixelRatio() == ratio) {
            form->setScreen(screen);
            form->move(screen->geometry().topLeft());
            break;
        }
    }
    if (form->devicePixelRatio() != ratio) std::abort();
    form->show();
    form->SetClientWidth(clientWidth);
    form->SetClientHeight(clientHeight);
    QApplication::processEvents();
    TFont font = form->View().ReadingFont();
    font.SetHeight(-fontPixels);
    form->View().SetReadingFont(font);
    form->Document().Reader().Open(path, 1251);
    form->Document().SetTextLength(form->Document().Reader().CharCount());
    form->Document().SetPozic(0);
    form->Session().Indicator()->SetTotal(form->Document().TextLength());
    form->View().ResetWordRing();
    if (mode == 1)
        form->R_S_SkrolingClick();
    else
        form->R_S_EcranClick();
    form->View().Recalc();
    return form;
}

// Chooses the offscreen platform with two screens, ratio 1 (the default offscreen screen's
// size) and ratio 2 beside it, unless a platform is chosen. The file stays until exit.
inline void TwoScreens() {
    static const std::string config = [] {
        std::string pattern = "/tmp/bench_beat-screens-XXXXXX";
        const int fd = mkstemp(pattern.data());
        const std::string json =
            R"({"screens": [{"name": "one", "x": 0, "y": 0, "width": 800, "height": 600,)"
            R"( "logicalDpi": 96}, {"name": "two", "x": 800, "y": 0, "width": 1600,)"
            R"( "height": 1200, "logicalDpi": 192}]})";
        if (fd < 0 || write(fd, json.data(), json.size()) != std::ssize(json)) std::abort();
        close(fd);
        return pattern;
    }();
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 0);
}

} // namespace beatbench
