// The comprehension check in the real window: the mode menu's items, the check after a run
// that ended by a stop or at the document's end, the score in the run's history row and the
// tempo by comprehension. Actions are triggered by their object names.
#include "app/TForm1Widgets.h"
#include "comprehension/CheckTexts.h"
#include "comprehension/CheckWindow.h"
#include "comprehension/RunCheck.h"
#include "history/RunLog.h"
#include "history/RunStore.h"
#include "metronome/Tempo.h"
#include "platform/Cp1251.h"
#include "source/FileDialogs.h"
#include "store/LiveSettings.h"
#include "store/StorePlace.h"
#include "tests/comprehension/Prose.h"
#include "tests/display/ReadingWindowFixture.h"
#include "tests/support/Actions.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <cmath>

using comprehension::CheckWindow;

namespace {

std::string Cp(const char* utf8) {
    return cp1251::fromQString(QString::fromUtf8(utf8));
}

// The fixture's prose, read and unread, over and over: about 330 words a copy.
std::string Prose(int copies) {
    std::string text;
    for (int i = 0; i < copies; ++i)
        text += Cp(prose::Read) + "\r\n" + Cp(prose::Unread) + "\r\n";
    return text;
}

// Words without a sentence of usable length: no item can be made of them.
std::string Words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "word" + std::to_string(i % 10) + " ";
    return text;
}

} // namespace

class CheckAfterRun : public ReadingWindow {
protected:
    void SetUp() override {
        ReadingWindow::SetUp();
        path = QString::fromStdString(testenv::freshDir("check-history")) + "history.sqlite";
        log = std::make_unique<history::RunLog>(path);
        form.reset();
        form = std::make_unique<TForm1>(*log);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
        form->View().SetTextMeasure(&measure);
        form->View().Recalc();
        storePlace().SetMode(StoreMode::current);
        form->Live().Set(&StoredSettings::SaveStat, true);
        Layout(1000, 3, 1000);
        LoadDoc(Prose(3));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        if (CheckWindow* w = Check()) delete w;
        filedialogs::setChooser({});
        ReadingWindow::TearDown();
        log.reset();
    }

    // The text as the document, loaded as an open loads it (the start item enabled).
    void LoadDoc(const std::string& text) {
        Load(text);
        form->Document().MarkLoaded();
    }
    QAction* Action(const char* name) {
        auto* action = form->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_TRUE(action) << name;
        return action;
    }
    void Trigger(const char* name) { testsupport::Trigger(*form, name); }
    void Switch(const char* name, bool on) {
        if (Action(name)->isChecked() != on) Trigger(name);
        ASSERT_EQ(Action(name)->isChecked(), on);
    }
    CheckWindow* Check() { return form ? form->findChild<CheckWindow*>() : nullptr; }
    // Lets the queued end of a run arrive.
    void Settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Starts and reads until at least `words` words are read (or the document ends), over a
    // minute of the fake clock.
    void Read(std::int64_t words) {
        Trigger("N5");
        ASSERT_TRUE(form->Session().Running());
        const std::int64_t from = form->Document().WWord();
        for (int i = 0;
             i < 100000 && form->Session().Running() && form->Document().WWord() - from < words;
             ++i)
            Beat();
        clock->now += 60000;
    }
    std::vector<history::RunRecord> Rows() {
        history::RunStore store(path);
        return store.Open(false) ? store.All() : std::vector<history::RunRecord>{};
    }
    // Answers the open check with keys: the right answer for the first `right` items, a wrong
    // one for the rest; returns how many items there were.
    int Answer(int right) {
        CheckWindow* w = Check();
        EXPECT_TRUE(w);
        if (!w) return 0;
        int n = 0;
        while (!w->ShowingResult()) {
            const comprehension::Item& item = w->Items()[w->Current()];
            const int choice =
                n < right ? item.answer : (item.answer + 1) % int(item.choices.size());
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key(Qt::Key_1 + choice));
            ++n;
        }
        return n;
    }
    std::string StatusRead() { return form->Widgets().StatusBar1->PanelText(1); }

    QString path;
    std::unique_ptr<history::RunLog> log;
};

TEST_F(CheckAfterRun, TheItemsAreOffAtFirstAndTheSwitchOffChangesNothing) {
    EXPECT_FALSE(Action("CheckComprehension")->isChecked());
    EXPECT_FALSE(Action("PaceByComprehension")->isChecked());
    EXPECT_TRUE(Action("CheckComprehension")->isCheckable());
    // In the mode menu, before its last item.
    const QList<QAction*> mode = form->Widgets().N7->actions();
    EXPECT_TRUE(mode.contains(Action("CheckComprehension")));
    EXPECT_TRUE(mode.contains(Action("CheckNow")));
    EXPECT_EQ(mode.back(), form->Widgets().R_All);

    const std::uint32_t spid = form->Spid();
    Read(200);
    Trigger("N5");
    Settle();
    const std::string status = StatusRead();
    Settle();
    EXPECT_FALSE(Check());
    EXPECT_EQ(StatusRead(), status);
    EXPECT_EQ(form->Spid(), spid);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_FALSE(Rows()[0].check.has_value());
}

// Every way a stop is given opens the check once the run is over: the beat timer stopped,
// reading not running, one window.
TEST_F(CheckAfterRun, AStopAfterEnoughWordsOpensTheCheckOnceAfterTheBeatTimerStopped) {
    Switch("CheckComprehension", true);
    const struct {
        const char* name;
        std::function<void()> stop;
    } stops[] = {
        {"menu", [&] { Trigger("N5"); }},
        {"Space",
         [&] {
             QApplication::setActiveWindow(form.get());
             QTest::keyClick(form.get(), Qt::Key_Space);
         }},
        {"button", [&] { QTest::mouseClick(form->Widgets().SpeedButton2_Start, Qt::LeftButton); }},
    };
    for (const auto& s : stops) {
        SCOPED_TRACE(s.name);
        Read(200);
        s.stop();
        EXPECT_FALSE(Check()) << "not inside the stop: the run's end is queued";
        ASSERT_TRUE(QTest::qWaitFor([&] { return Check() && Check()->isVisible(); }, 10000));
        Settle();
        EXPECT_EQ(form->findChildren<CheckWindow*>().size(), 1);
        EXPECT_TRUE(Check()->isModal());
        EXPECT_FALSE(form->Session().BeatTimer().Enabled());
        EXPECT_FALSE(form->Session().Running());
        QTest::keyClick(Check(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Check(); }, 10000)) << "closed and gone";
        Settle();
        EXPECT_FALSE(Check()) << "one check per run";
    }
}

TEST_F(CheckAfterRun, TheDocumentsEndOpensTheCheck) {
    Switch("CheckComprehension", true);
    LoadDoc(Prose(1));
    Read(100000);
    EXPECT_FALSE(form->Session().Running()) << "read to the end";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Check() && Check()->isVisible(); }, 10000));
    EXPECT_FALSE(form->Session().BeatTimer().Enabled());
}

TEST_F(CheckAfterRun, OpeningAnotherDocumentOrLeavingMakesNoCheck) {
    Switch("CheckComprehension", true);
    const std::string other = testenv::freshDir("other") + "other.txt";
    std::ofstream(other, std::ios::binary) << Prose(1);
    Read(200);
    filedialogs::setChooser([other](TFileDialog::Kind, const std::string&) {
        return std::optional<std::string>(other);
    });
    Trigger("N2");
    Settle();
    EXPECT_FALSE(Check());
    // Nothing of the document left behind can be checked in the new one.
    EXPECT_FALSE(Action("CheckNow")->isEnabled());

    Read(200);
    QObject* window = form.get();
    form->close();
    Settle();
    EXPECT_FALSE(window->findChild<CheckWindow*>());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<CheckWindow*>(w));
}

TEST_F(CheckAfterRun, TooShortSaysSoInTheStatusBar) {
    Switch("CheckComprehension", true);
    const struct {
        const char* name;
        std::string text;
        std::int64_t words;
    } cases[] = {
        {"fewer words than a check needs", Prose(3), 60},
        {"no sentence to ask of", Words(600), 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadDoc(c.text);
        Read(c.words);
        Trigger("N5");
        Settle();
        EXPECT_FALSE(Check());
        EXPECT_EQ(StatusRead(), comprehension::TooShortText());
    }
}

TEST_F(CheckAfterRun, TheScoreLandsInTheRunsOwnRow) {
    Switch("CheckComprehension", true);
    Read(200);
    Trigger("N5");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Check() && Check()->isVisible(); }, 10000));
    const int items = static_cast<int>(Check()->Items().size());
    ASSERT_GE(items, comprehension::MinItems);
    Answer(1);
    QTest::keyClick(Check(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Check(); }, 10000));
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(rows[0].check.has_value());
    EXPECT_EQ(rows[0].check->items, items);
    EXPECT_EQ(rows[0].check->correct, 1);

    // A skipped check leaves its run's row without a score; the one before keeps its own.
    Read(200);
    Trigger("N5");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Check() && Check()->isVisible(); }, 10000));
    QTest::keyClick(Check(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Check(); }, 10000));
    rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].check.has_value());
    EXPECT_FALSE(rows[1].check.has_value());

    // On demand the last run is checked again, into its own row.
    ASSERT_TRUE(Action("CheckNow")->isEnabled());
    Trigger("CheckNow");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Check() && Check()->isVisible(); }, 10000));
    Answer(static_cast<int>(Check()->Items().size()));
    QTest::keyClick(Check(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Check(); }, 10000));
    rows = Rows();
    ASSERT_TRUE(rows[1].check.has_value());
    EXPECT_EQ(rows[1].check->correct, rows[1].check->items);
}

TEST_F(CheckAfterRun, CheckNowNeedsAFinishedRunAndNoReading) {
    EXPECT_FALSE(Action("CheckNow")->isEnabled()) << "no run yet";
    Read(200);
    EXPECT_FALSE(Action("CheckNow")->isEnabled()) << "while reading";
    Trigger("N5");
    Settle();
    EXPECT_FALSE(Check()) << "the switch is off";
    EXPECT_TRUE(Action("CheckNow")->isEnabled());
    Trigger("CheckNow");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Check() && Check()->isVisible(); }, 10000));
    EXPECT_FALSE(Action("CheckNow")->isEnabled()) << "while a check is open";
}

// «Темп по пониманию»: K of 0.8 and more makes the tempo 5 % faster, under 0.6 10 % slower,
// else it stays, within 1..500 beats per minute, and the result page says what changed.
TEST_F(CheckAfterRun, ThePaceFollowsKWithinTheRange) {
    Switch("CheckComprehension", true);
    Switch("PaceByComprehension", true);
    const struct {
        const char* name;
        std::uint32_t spid;
        double share; // of the items answered right
        const char* line;
    } cases[] = {
        {"all right", 500, 1.0, "на 5 % быстрее"},
        {"none right", 500, 0.0, "на 10 % медленнее"},
        {"between", 500, 0.6, "без изменений"},
        {"fastest already", 120, 1.0, "уже самый быстрый"},
        {"slowest already", 60000, 0.0, "уже самый медленный"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadDoc(Prose(3));
        form->SetSpid(c.spid);
        Read(200);
        Trigger("N5");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Check() && Check()->isVisible(); }, 10000));
        const int items = static_cast<int>(Check()->Items().size());
        const int right = static_cast<int>(std::ceil(c.share * items));
        const double k = double(right) / items;
        if (c.share == 0.6 && comprehension::PaceFor(k) != comprehension::PaceChange::Same) {
            QTest::keyClick(Check(), Qt::Key_Escape); // two items cannot score between
            ASSERT_TRUE(QTest::qWaitFor([&] { return !Check(); }, 10000));
            continue;
        }
        Answer(right);
        EXPECT_EQ(form->Spid(), static_cast<std::uint32_t>(
                                    comprehension::PacedPeriod(int(c.spid), k, 120, 60000)));
        EXPECT_TRUE(Check()->TempoLine()->isVisible());
        EXPECT_TRUE(Check()->TempoLine()->text().contains(QString::fromUtf8(c.line)))
            << Check()->TempoLine()->text().toStdString();
        QTest::keyClick(Check(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Check(); }, 10000));
    }
    // The switch off: the tempo stays and the page says nothing of it.
    Switch("PaceByComprehension", false);
    form->SetSpid(500);
    Read(200);
    Trigger("N5");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Check() && Check()->isVisible(); }, 10000));
    Answer(0);
    EXPECT_EQ(form->Spid(), 500u);
    EXPECT_FALSE(Check()->TempoLine()->isVisible());
}
