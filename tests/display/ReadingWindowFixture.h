#pragma once

#include "app/TForm1.h"
#include "app/Text.h"
#include "display/LineComposer.h"
#include "indicator/BukPozicUnit.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Sound.h"
#include "store/RegOrIni.h"
#include "tests/TestEnv.h"

#include <QApplication>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class CountedMessages : public platform::MessageService {
public:
    void show(const std::string& text, platform::MsgKind) override { shown.push_back(text); }
    bool askYesNo(const std::string&) override { return false; }
    std::vector<std::string> shown;
};

class CountedClicks : public platform::ClickSound {
public:
    void play() override { ++count; }
    int count = 0;
};

// The main window with a document loaded, laid out with every character 10 pixels wide and
// driven by hand: beats are run by calling the beat handler, the clock is a fake.
class ReadingWindow : public ::testing::Test {
protected:
    static constexpr int kChar = 10;

    void SetUp() override {
        platform::setClock([this] { return now; });
        auto m = std::make_unique<CountedMessages>();
        messages = m.get();
        platform::setMessageService(std::move(m));
        auto c = std::make_unique<CountedClicks>();
        clicks = c.get();
        platform::setClickSound(std::move(c));
        FillRus();
        // Nothing stored is loaded or saved: every test starts from the designed settings.
        savedMode = StoreMode;
        StoreMode = "notsave";
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
        form->SetTextMeasure(&measure);
        form->RecalcGeometry(form->WordsT, form->LinesT, form->SimvolT);
    }
    void TearDown() override {
        form.reset();
        platform::setClickSound(nullptr);
        platform::setMessageService(nullptr);
        platform::setClock(nullptr);
        StoreMode = savedMode;
    }

    // Makes `text` the document at position 0, as opening a document does.
    void Load(const std::string& text) {
        static int serial = 0;
        const std::string path = testenv::freshDir("doc") + std::to_string(++serial) + ".txt";
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_TRUE(Reader.Open(path, 1251));
        form->TextLength = Reader.CharCount();
        form->Pozic = 0;
        form->WWord = 0;
        form->BukPozic->SetTotal(form->TextLength);
        form->BukPozic->SetPosition(0);
        form->ResetWordRing();
    }

    void Layout(int words, int lines, int chars) {
        form->WordsT = words;
        form->LinesT = lines;
        form->SimvolT = chars;
        form->RecalcGeometry(words, lines, chars);
    }

    void Beat() { form->Timer1_metranomTimer(); }

    // Runs beats until reading stops by itself; false if it does not within `limit` beats.
    bool ReadToTheEnd(int limit = 100000) {
        for (int i = 0; i < limit && form->Running; ++i)
            Beat();
        return !form->Running;
    }

    std::int64_t now = 1000;
    std::string savedMode;
    FixedWidthMeasure measure{kChar, 20};
    CountedMessages* messages = nullptr;
    CountedClicks* clicks = nullptr;
    std::unique_ptr<TForm1> form;
};
