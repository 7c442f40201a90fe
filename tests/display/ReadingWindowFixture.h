#pragma once

#include "app/TForm1.h"
#include "display/LineComposer.h"
#include "indicator/BukPozicUnit.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Sound.h"
#include "store/RegOrIni.h"
#include "tests/TestEnv.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeMessages.h"
#include "tests/support/HeldTimers.h"
#include "tests/support/StorePlace.h"
#include "text/Text.h"

#include <QApplication>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class CountedClicks : public platform::ClickSound {
public:
    void play() override { ++count; }
    int count = 0;
};

// The main window with a document loaded, laid out with every character 10 pixels wide and
// driven by hand: beats are run by calling the beat handler, the clock is a fake and no
// window timer ticks by itself.
class ReadingWindow : public ::testing::Test {
protected:
    static constexpr int kChar = 10;

    void SetUp() override {
        heldTimers = std::make_unique<testsupport::HeldTimers>();
        clock = std::make_unique<testsupport::FakeClock>();
        fakeMessages = std::make_unique<testsupport::ScopedMessages>();
        messages = &fakeMessages->log();
        auto c = std::make_unique<CountedClicks>();
        clicks = c.get();
        platform::setClickSound(std::move(c));
        // Nothing stored is loaded or saved: every test starts from the designed settings.
        store = std::make_unique<testsupport::StorePlace>("notsave");
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
        form->View().SetTextMeasure(&measure);
        form->View().Recalc();
    }
    void TearDown() override {
        form.reset();
        platform::setClickSound(nullptr);
        store.reset();
        fakeMessages.reset();
        clock.reset();
        heldTimers.reset();
    }

    // Makes `text` the document at position 0, as opening a document does.
    void Load(const std::string& text) {
        static int serial = 0;
        const std::string path = testenv::freshDir("doc") + std::to_string(++serial) + ".txt";
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_TRUE(form->Document().Reader().Open(path, 1251));
        form->Document().SetTextLength(form->Document().Reader().CharCount());
        form->Document().SetPozic(0);
        form->Document().SetWWord(0);
        form->Session().Indicator()->SetTotal(form->Document().TextLength());
        form->Session().Indicator()->SetPosition(0);
        form->View().ResetWordRing();
    }

    void Layout(int words, int lines, int chars) {
        form->View().SetWordsT(words);
        form->View().SetLinesT(lines);
        form->View().SetSimvolT(chars);
        form->RecalcGeometry(words, lines, chars);
    }

    void Beat() { form->Session().Beat(); }

    // Runs beats until reading stops by itself; false if it does not within `limit` beats.
    bool ReadToTheEnd(int limit = 100000) {
        for (int i = 0; i < limit && form->Session().Running(); ++i)
            Beat();
        return !form->Session().Running();
    }

    std::unique_ptr<testsupport::HeldTimers> heldTimers;
    std::unique_ptr<testsupport::FakeClock> clock;
    std::unique_ptr<testsupport::ScopedMessages> fakeMessages;
    std::unique_ptr<testsupport::StorePlace> store;
    FixedWidthMeasure measure{kChar, 20};
    testsupport::MessageLog* messages = nullptr;
    CountedClicks* clicks = nullptr;
    std::unique_ptr<TForm1> form;
};
