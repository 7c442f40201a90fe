// The reading session and the text view alone, on bare widgets and a recording host, without
// the main window: what they tell the rest of the program while a document is read, stopped
// and halted, and when the view's menus are used.
#include "display/ReadingSession.h"
#include "display/TextMeasure.h"
#include "display/TextView.h"
#include "platform/StatusBar.h"
#include "platform/TImage.h"
#include "platform/TTimer.h"
#include "source/ReadingDocument.h"
#include "tests/TestEnv.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeMessages.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string endName(FinishedRun::Why why) {
    switch (why) {
    case FinishedRun::Why::Stopped:
        return "stopped";
    case FinishedRun::Why::Halted:
        return "halted";
    case FinishedRun::Why::EndOfDocument:
        return "end of document";
    case FinishedRun::Why::Exit:
        return "exit";
    }
    return "?";
}

class RecordingHost : public ReadingHost {
public:
    std::vector<std::string> events;
    std::int64_t advanced = 0;
    int clicks = 0;
    // The beat timer's state each time a run ended.
    std::vector<bool> beatTimerOnAtEnd;
    std::function<bool()> beatTimerOn;

    void RunStarted(int mode) override { events.push_back("started " + std::to_string(mode)); }
    void RunEnded(const FinishedRun& run) override {
        events.push_back(endName(run.why));
        if (beatTimerOn) beatTimerOnAtEnd.push_back(beatTimerOn());
    }
    void LineRead(int advance, int) override { advanced += advance; }
    void Swinging(bool on) override { events.push_back(on ? "swinging" : "upright"); }
    void Click() override { ++clicks; }
    void ShowRunning(bool) override {}
    void AccelerationRunning(bool) override {}
    void DocumentShortened() override { events.push_back("shortened"); }
};

class ReadingSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (QAction*& a : actions) {
            a = new QAction(&area);
            a->setCheckable(true);
        }
        start = new QAction(&area);
        TextViewContext vc;
        vc.Document = &document;
        vc.ClientArea = &area;
        vc.MeasureLabel = new QLabel(&area);
        vc.TextImage = new TImage(&area);
        vc.Target = new TImage(&area);
        vc.AlignJustify = actions[0];
        vc.AlignCentre = actions[1];
        vc.AlignLeft = actions[2];
        vc.AlignRight = actions[3];
        vc.PageMode = actions[4];
        vc.ScrollMode = actions[5];
        vc.ScreenSizeChanged = [this](std::int64_t chars) { screenSizes.push_back(chars); };
        vc.ModeChanged = [this] { ++modeChanges; };
        view = std::make_unique<TextView>(vc);
        view->SetUpDisplay();
        view->SetTextMeasure(&measure);
        view->SetArea(300, 200);
        view->InitTextArea();

        ReadingSessionContext sc;
        sc.Owner = &area;
        sc.View = view.get();
        sc.IndicatorPanel = new QWidget(&area);
        auto* bar = new TStatusBar(&area);
        // The window's five panels: size, read, speed, session time, total time.
        bar->SetPanels({{"", 130}, {"", 310}, {"", 75}, {"", 45}, {"", 40}});
        sc.StatusBar = bar;
        sc.StartItem = start;
        sc.BeatPeriod = 500;
        sc.Host = &host;
        sc.Document = &document;
        session = std::make_unique<ReadingSession>(sc);
        session->CreateIndicator();
        host.beatTimerOn = [this] { return session->BeatTimer().Enabled(); };
    }

    void Load(const std::string& text) {
        const std::string path = testenv::freshDir("session") + "doc.txt";
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_TRUE(document.Reader().Open(path, 1251));
        document.SetTextLength(document.Reader().CharCount());
        document.SetPozic(0);
        document.SetWWord(0);
        document.SeekReader();
        view->ResetWordRing();
        document.MarkLoaded();
    }

    // Beats until reading stops by itself, at most `limit` times; the number of beats.
    int BeatToTheEnd(int limit = 1000) {
        int beats = 0;
        while (session->Running() && beats < limit) {
            clock.now += 500;
            session->Beat();
            ++beats;
        }
        return beats;
    }

    testsupport::FakeClock clock;
    testsupport::ScopedMessages messages;
    FixedWidthMeasure measure{10, 20};
    QWidget area;
    QAction* actions[6] = {};
    QAction* start = nullptr;
    RecordingHost host;
    ReadingDocument document;
    std::vector<std::int64_t> screenSizes;
    int modeChanges = 0;
    std::unique_ptr<TextView> view;
    std::unique_ptr<ReadingSession> session;
};

const std::string kText = "one two three four five six seven eight nine ten eleven twelve "
                          "thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty";

TEST_F(ReadingSessionTest, ReadsEveryCharacterOnceAndTellsTheHostTheRunEnded) {
    Load(kText);
    session->StartStop();
    ASSERT_TRUE(session->Running());
    EXPECT_GT(BeatToTheEnd(), 2);
    EXPECT_FALSE(session->Running());
    EXPECT_EQ(host.advanced, static_cast<std::int64_t>(kText.size()));
    EXPECT_EQ(document.Pozic(), document.TextLength());
    EXPECT_EQ(document.WWord(), 20);
    ASSERT_GE(host.events.size(), 3u);
    EXPECT_EQ(host.events.front(), "started 0");
    // The pendulum stands upright, then the run's end is told.
    EXPECT_EQ(host.events.back(), "end of document");
    EXPECT_EQ(host.events[host.events.size() - 2], "upright");
    EXPECT_GT(host.clicks, 0);
}

TEST_F(ReadingSessionTest, StopLeavesTheReaderAtThePositionAndStartReadsOnFromIt) {
    Load(kText);
    session->StartStop();
    for (int i = 0; i < 4; ++i) {
        clock.now += 500;
        session->Beat();
    }
    session->StartStop();
    const std::int64_t stoppedAt = document.Pozic();
    ASSERT_GT(stoppedAt, 0);
    ASSERT_LT(stoppedAt, document.TextLength());
    EXPECT_EQ(host.events.back(), "stopped");
    EXPECT_EQ(host.events[host.events.size() - 2], "upright");
    EXPECT_EQ(document.Reader().NextChar(), static_cast<unsigned char>(kText[stoppedAt]));

    document.SeekReader();
    host.advanced = 0;
    session->StartStop();
    BeatToTheEnd();
    EXPECT_EQ(stoppedAt + host.advanced, document.TextLength());
}

TEST_F(ReadingSessionTest, HaltStopsOnlyARunningReading) {
    Load(kText);
    EXPECT_FALSE(session->Halt());
    EXPECT_TRUE(host.events.empty());
    session->StartStop();
    clock.now += 500;
    session->Beat();
    EXPECT_TRUE(session->Halt());
    EXPECT_FALSE(session->Running());
    EXPECT_EQ(host.events.back(), "halted");
    EXPECT_EQ(host.events[host.events.size() - 2], "upright");
    EXPECT_FALSE(session->BeatTimer().Enabled());
}

// Every way a run ends tells its end once: to the host (the history) at once, once the beat
// timer has stopped, and to the document's listeners at the next turn of the event loop,
// with where the run started and ended, its words and its length. A halt that no document
// follows ends as a stop without a second end.
TEST_F(ReadingSessionTest, EachRunEndsOnceAfterTheBeatTimerStopped) {
    struct Case {
        const char* name;
        std::function<void()> end;
        FinishedRun::Why why;
    };
    const std::vector<Case> cases = {
        {"stop", [&] { session->StartStop(); }, FinishedRun::Why::Stopped},
        {"end of document", [&] { BeatToTheEnd(); }, FinishedRun::Why::EndOfDocument},
        {"halt and no document after it",
         [&] {
             ASSERT_TRUE(session->Halt());
             session->CompleteHalt(true);
         },
         FinishedRun::Why::Halted},
        {"the program's end", [&] { session->EndAtExit(); }, FinishedRun::Why::Exit},
    };
    for (const Case& c : cases) {
        Load(kText);
        host.events.clear();
        host.beatTimerOnAtEnd.clear();
        std::vector<FinishedRun> told;
        std::vector<bool> timerOnWhenTold;
        // A listener that opens a modal window runs the event loop inside the handler: the
        // beat timer must not run then.
        const auto connection =
            QObject::connect(&document, &ReadingDocument::RunEnded, [&](const FinishedRun& run) {
                told.push_back(run);
                timerOnWhenTold.push_back(session->BeatTimer().Enabled());
                QCoreApplication::processEvents();
            });
        session->StartStop();
        clock.now += 500;
        session->Beat();
        clock.now += 500;
        session->Beat();
        const std::int64_t wordsBefore = document.WWord();
        c.end();
        EXPECT_FALSE(session->Running()) << c.name;
        EXPECT_FALSE(session->BeatTimer().Enabled()) << c.name;
        const auto ends =
            std::count_if(host.events.begin(), host.events.end(), [](const std::string& e) {
                return e == "stopped" || e == "halted" || e == "end of document" || e == "exit";
            });
        EXPECT_EQ(ends, 1) << c.name;
        EXPECT_EQ(host.beatTimerOnAtEnd, std::vector<bool>{false}) << c.name;
        EXPECT_TRUE(told.empty()) << c.name << ": told before the event loop's next turn";
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(told.size(), 1u) << c.name;
        EXPECT_EQ(timerOnWhenTold, std::vector<bool>{false}) << c.name;
        const FinishedRun& run = told[0];
        EXPECT_EQ(run.why, c.why) << c.name;
        EXPECT_EQ(run.fromPozic, 0) << c.name;
        EXPECT_EQ(run.toPozic, document.Pozic()) << c.name;
        EXPECT_GT(run.toPozic, 0) << c.name;
        EXPECT_EQ(run.words, document.WWord()) << c.name;
        EXPECT_GE(run.words, wordsBefore) << c.name;
        EXPECT_GE(run.lengthMs, 1000) << c.name;
        EXPECT_GT(run.startedMs, 0) << c.name;
        QObject::disconnect(connection);
    }
}

// The tempo is the session's value; the beat timer's period follows it, and only a change is
// told.
TEST_F(ReadingSessionTest, TheBeatTimerFollowsTheTempo) {
    EXPECT_EQ(session->Tempo().Spid(), 500);
    std::vector<int> told;
    QObject::connect(&session->Tempo(), &ReadingTempo::TempoChanged,
                     [&](int spid) { told.push_back(spid); });
    session->Tempo().SetSpid(700);
    session->Tempo().SetSpid(700);
    EXPECT_EQ(session->BeatTimer().Interval(), 700);
    EXPECT_EQ(told, std::vector<int>{700});
}

// The text view's own menus: one alignment item checked at a time, and a mode change lays
// the area out again and tells the owner, who restarts a running reading.
TEST_F(ReadingSessionTest, TextViewMenusSetAlignmentAndModeAndTellTheOwner) {
    view->ConnectMenus();
    actions[2]->trigger();
    EXPECT_EQ(view->Ravnen_Status(), 2);
    actions[1]->trigger();
    EXPECT_EQ(view->Ravnen_Status(), 1);
    EXPECT_TRUE(actions[1]->isChecked());
    EXPECT_FALSE(actions[2]->isChecked());
    EXPECT_EQ(modeChanges, 0);

    screenSizes.clear();
    actions[5]->trigger();
    EXPECT_EQ(view->Regim_skrol(), 1);
    EXPECT_TRUE(actions[5]->isChecked());
    EXPECT_FALSE(actions[4]->isChecked());
    EXPECT_EQ(modeChanges, 1);
    ASSERT_EQ(screenSizes.size(), 1u);
    EXPECT_EQ(screenSizes[0],
              static_cast<std::int64_t>(view->Geo().LinesOnScreen) * view->Geo().CharsPerLine);
    actions[4]->trigger();
    EXPECT_EQ(view->Regim_skrol(), 0);
    EXPECT_EQ(modeChanges, 2);
}

} // namespace
