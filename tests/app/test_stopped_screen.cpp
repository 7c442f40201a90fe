// What the text area shows while reading is stopped, on the real window (offscreen): after
// every way of opening a document and every change of the layout it shows the screen a
// start would show first, composed from the reading position; nothing of it moves the
// position, the words, the indicator or the status.
#include "app/TForm1Widgets.h"
#include "indicator/BukPozicUnit.h"
#include "platform/Clipboard.h"
#include "platform/Cp1251.h"
#include "platform/Sound.h"
#include "platform/StatusBar.h"
#include "platform/TImage.h"
#include "settings_dialog/SettingsHost.h"
#include "source/FileDialogs.h"
#include "tests/TestEnv.h"
#include "tests/books/BookFixtures.h"
#include "tests/support/Actions.h"
#include "tests/support/FakeMessages.h"
#include "tests/support/StorePlace.h"
#include "text/StatusPanels.h"
#include "text/Text.h"

#include <QApplication>
#include <QTest>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

std::string cp(const char* s) {
    return cp1251::fromQString(QString::fromUtf8(s));
}

// Prose of `sentences` sentences, each naming its number, so that every screen differs, a
// paragraph each.
std::string prose(const char* first, int sentences) {
    std::string s;
    for (int i = 0; i < sentences; ++i)
        s += cp(first) + " " + std::to_string(i) +
             cp(" читает эту книгу строка за строкой и слово за словом.") + "\r\n";
    return s;
}

class SilentClick : public platform::ClickSound {
public:
    void play() override {}
};

QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The main window with its settings in an INI file of the test's own directory, the file
// dialogs answered from a queue, the clipboard replaced and the messages counted.
class StoppedScreen : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = testenv::freshDir("stopped_" + name);
        store = std::make_unique<testsupport::StorePlace>("current", dir);
        messages = std::make_unique<testsupport::ScopedMessages>(true);
        platform::setClickSound(std::make_unique<SilentClick>());
        filedialogs::setChooser([this](TFileDialog::Kind, const std::string&) {
            std::optional<std::string> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        });
        platform::setClipboardSource([this] { return clipboard; });
        MakeForm();
    }
    void TearDown() override {
        form.reset();
        filedialogs::setChooser(nullptr);
        platform::setClipboardSource(nullptr);
        platform::setClickSound(nullptr);
        messages.reset();
        store.reset();
        std::filesystem::current_path(testenv::tempDir());
    }

    void MakeForm() {
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        Settle();
    }

    // Lets the window take the changes in (a resize, a new screen) until the stopped
    // screen is composed.
    void Settle() {
        QApplication::processEvents();
        WaitFor([this] { return !form->Session().StoppedScreenDue(); }, "the stopped screen");
    }
    static void WaitFor(const std::function<bool()>& state, const char* what) {
        EXPECT_TRUE(QTest::qWaitFor(state, 20000)) << "waited in vain for " << what;
    }

    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    QImage shown() const { return rgb(form->Widgets().Image3_Pole->grab().toImage()); }

    // The text area shows the page a start composes first from Pozic, as the window paints
    // it; the start and the stop that follows it read nothing, and the stopped screen moved
    // nothing either.
    void ExpectWhatAStartShows(const std::string& what) {
        SCOPED_TRACE(what);
        Settle();
        ReadingSession& session = form->Session();
        const ReadingDocument& document = form->Document();
        ASSERT_FALSE(session.Running());
        ASSERT_TRUE(form->Widgets().N5->isEnabled());
        ASSERT_LT(document.Pozic(), document.TextLength());
        EXPECT_EQ(document.Pozic(), pozic);
        EXPECT_EQ(document.WWord(), words);
        EXPECT_EQ(session.Indicator()->Position(), pozic);
        EXPECT_EQ(form->Document().Reader().CharPosition(), pozic)
            << "the reader stands at Pozic while stopped";
        const std::string status = form->Widgets().StatusBar1->PanelText(statuspanel::kRead);
        const QImage now = shown();
        testsupport::Trigger(*form, "N5");
        ASSERT_TRUE(session.Running());
        const QImage page = rgb(form->Widgets().Image3_Pole->Picture().image());
        testsupport::Trigger(*form, "N5");
        EXPECT_EQ(document.Pozic(), pozic);
        EXPECT_EQ(document.WWord(), words);
        EXPECT_EQ(form->Widgets().StatusBar1->PanelText(statuspanel::kRead), status);
        const QImage first = page.copy(0, 0, now.width(), now.height());
        EXPECT_TRUE(now == first) << "the stopped area is not the first screen of a start";
        const QRgb background = first.pixel(0, 0);
        int text = 0;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                text += first.pixel(x, y) != background;
        EXPECT_GT(text, 500) << "the first screen shows text";
        Shoot(what);
    }

    // With VORNALET_TEST_SHOTS=DIR the window is kept there as a picture.
    void Shoot(const std::string& what) {
        const QByteArray shots = qgetenv("VORNALET_TEST_SHOTS");
        if (shots.isEmpty()) return;
        std::string file;
        for (char c : what)
            file += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
        form->grab().save(QString::fromStdString(shots.toStdString() + "/" + file + ".png"));
    }

    // The place and words a document is opened at.
    void OpenedAt(std::int64_t at, std::int64_t wordsRead) {
        pozic = at;
        words = wordsRead;
    }

    std::string dir;
    std::unique_ptr<testsupport::StorePlace> store;
    std::unique_ptr<testsupport::ScopedMessages> messages;
    std::deque<std::string> answers;
    std::optional<std::string> clipboard;
    std::unique_ptr<TForm1> form;
    std::int64_t pozic = 0, words = 0;
};

TEST_F(StoppedScreen, EveryOpenShowsTheDocumentOpened) {
    const std::string a = write("a.txt", prose("Первый", 300));
    const std::string b = write("b.txt", prose("Второй", 300));
    const std::string epub = dir + "book.epub";
    bookfixtures::MakeZip(epub, bookfixtures::EpubEntries("3.0"));
    // A zip that is no book: refused with the reason.
    const std::string broken = dir + "broken.epub";
    bookfixtures::MakeZip(broken, {{"mimetype", "application/epub+zip", true}});
    const QImage empty = shown();

    const std::pair<std::string, std::function<void()>> cases[] = {
        {"open through the dialog on a first start",
         [&] {
             answers.push_back(a);
             testsupport::Trigger(*form, "N2");
         }},
        {"PgDn", [&] { form->ScreenForward(); }},
        {"a second document through the dialog",
         [&] {
             answers.push_back(b);
             testsupport::Trigger(*form, "N2");
         }},
        {"the clipboard",
         [&] {
             clipboard = prose("Буфер", 200);
             testsupport::Trigger(*form, "ReadBufer");
         }},
        {"the recent list", [&] { testsupport::Trigger(*form, "File1"); }},
        {"a dropped file", [&] { form->FilesDropped({QString::fromStdString(a)}); }},
        {"an EPUB book",
         [&] {
             answers.push_back(epub);
             testsupport::Trigger(*form, "N2");
         }},
        {"a failed open keeps the document and its screen",
         [&] {
             answers.push_back(broken);
             testsupport::Trigger(*form, "N2");
         }},
    };
    for (const auto& [what, open] : cases) {
        const QString title = form->windowTitle();
        const std::int64_t before = form->Document().Pozic();
        const std::size_t said = messages->log().shown.size();
        open();
        Settle();
        // PgDn moves the place; an open starts at the beginning, or at the recent entry's
        // place, or (failing) keeps the one it had.
        OpenedAt(form->Document().Pozic(), form->Document().WWord());
        if (what == "PgDn")
            EXPECT_GT(pozic, before);
        else if (what.starts_with("a failed"))
            EXPECT_TRUE(form->windowTitle() == title && messages->log().shown.size() == said + 1)
                << "the failed open said so and loaded nothing";
        else
            EXPECT_NE(form->windowTitle(), title);
        ExpectWhatAStartShows(what);
    }

    // Clipboard text that cannot be taken while the clipboard's text is the document: no
    // document is left, and the area is empty.
    clipboard = prose("Буфер", 20);
    testsupport::Trigger(*form, "ReadBufer");
    clipboard.reset();
    testsupport::Trigger(*form, "ReadBufer");
    Settle();
    ASSERT_FALSE(form->Widgets().N5->isEnabled());
    EXPECT_TRUE(shown() == empty) << "no document, no text";
}

TEST_F(StoppedScreen, EveryChangeOfTheLayoutLaysTheScreenOutAgain) {
    answers.push_back(write("a.txt", prose("Первый", 400)));
    testsupport::Trigger(*form, "N2");
    form->ScreenForward();
    form->ScreenForward();
    Settle();
    OpenedAt(form->Document().Pozic(), form->Document().WWord());
    ASSERT_GT(pozic, 0);
    const int area = form->View().Geo().AreaWidth;
    int windowed = 0;
    auto areaWidth = [&] { return form->View().Geo().AreaWidth; };
    auto settings = [&](const std::function<void(SettingsSnapshot&)>& change) {
        SettingsSnapshot s = form->Settings();
        change(s);
        form->ApplySettings(s);
    };

    const std::pair<std::string, std::function<void()>> cases[] = {
        {"a wider window",
         [&] {
             form->SetClientWidth(720);
             WaitFor([&] { return areaWidth() > area; }, "the wider area");
         }},
        {"the metronome hidden", [&] { testsupport::Trigger(*form, "V_Metranom"); }},
        {"the buttons hidden", [&] { testsupport::Trigger(*form, "V_Buton"); }},
        {"full screen",
         [&] {
             windowed = areaWidth();
             form->ToggleFullScreen();
             WaitFor([&] { return form->isFullScreen() && areaWidth() > windowed; },
                     "the area of the full screen");
         }},
        {"back from full screen",
         [&] {
             form->LeaveFullScreen();
             WaitFor([&] { return !form->isFullScreen() && areaWidth() == windowed; },
                     "the area of the window");
         }},
        {"a bigger font",
         [&] { settings([](SettingsSnapshot& s) { s.Font.SetHeight(s.Font.Height() * 3 / 2); }); }},
        {"wider margins",
         [&] { settings([](SettingsSnapshot& s) { s.Margins.Left = s.Margins.Rait = 60; }); }},
        {"three lines a screen", [&] { settings([](SettingsSnapshot& s) { s.LinesT = 3; }); }},
        {"five words a line", [&] { settings([](SettingsSnapshot& s) { s.WordsT = 5; }); }},
        {"another background", [&] { settings([](SettingsSnapshot& s) { s.Color = clNavy; }); }},
        {"centred", [&] { testsupport::Trigger(*form, "V_R_Centr"); }},
        {"paragraphs on new lines", [&] { form->Widgets().V_Abzacy->trigger(); }},
        {"continuous scrolling", [&] { testsupport::Trigger(*form, "R_S_Skroling"); }},
        {"PgDn while scrolling", [&] { form->ScreenForward(); }},
        {"a narrower window while scrolling",
         [&] {
             const int wide = areaWidth();
             form->SetClientWidth(640);
             WaitFor([&] { return areaWidth() < wide; }, "the narrower area");
         }},
        {"page by page", [&] { testsupport::Trigger(*form, "R_S_Ecran"); }},
        {"PgUp", [&] { form->ScreenBack(); }},
    };
    for (const auto& [what, change] : cases) {
        const QImage before = shown();
        change();
        Settle();
        if (what.starts_with("Pg")) OpenedAt(form->Document().Pozic(), form->Document().WWord());
        EXPECT_FALSE(shown() == before) << what << ": the screen changed";
        ExpectWhatAStartShows(what);
    }
}

TEST_F(StoppedScreen, AStartShowsTheStoredPlaceAtOnce) {
    answers.push_back(write("a.txt", prose("Первый", 400)));
    testsupport::Trigger(*form, "N2");
    form->ScreenForward();
    Settle();
    OpenedAt(form->Document().Pozic(), form->Document().WWord());
    ASSERT_GT(pozic, 0);
    form.reset();
    MakeForm();
    ASSERT_EQ(form->Document().Pozic(), pozic);
    ExpectWhatAStartShows("reopened at start");
}

// A document read to its end: a start begins again at the first character, and that is
// what the stopped area shows; the place stays at the end until then.
TEST_F(StoppedScreen, AtTheEndTheFirstScreenIsShown) {
    answers.push_back(write("a.txt", prose("Первый", 400)));
    testsupport::Trigger(*form, "N2");
    Settle();
    const QImage first = shown();
    form->ScreenForward();
    Settle();
    ASSERT_FALSE(shown() == first);
    const std::int64_t end = form->Document().TextLength();
    form->Document().SetPozic(end);
    testsupport::Trigger(*form, "V_R_Left");
    Settle();
    testsupport::Trigger(*form, "V_R_Shirina");
    Settle();
    EXPECT_EQ(form->Document().Pozic(), end);
    EXPECT_TRUE(shown() == first);
    form->ScreenForward();
    EXPECT_EQ(form->Document().Pozic(), end) << "no screen lies beyond the end";
    EXPECT_TRUE(shown() == first);
}
