// The reading session and the text view alone, on bare widgets and a recording host, without
// the main window: what they tell the rest of the program while a document is read, stopped
// and halted, and when the view's menus are used.
#include "display/ReadingSession.h"
#include "display/TextMeasure.h"
#include "display/TextView.h"
#include "platform/StatusBar.h"
#include "platform/TImage.h"
#include "platform/TTimer.h"
#include "source/Riedfilecharunit.h"
#include "tests/TestEnv.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeMessages.h"

#include <QAction>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

class RecordingHost : public ReadingHost {
public:
    std::vector<std::string> events;
    std::int64_t advanced = 0;
    int clicks = 0;

    void RunStarted(int mode) override { events.push_back("started " + std::to_string(mode)); }
    void RunEnded(ReadingEnd why) override {
        events.push_back(why == ReadingEnd::Stopped  ? "stopped"
                         : why == ReadingEnd::Halted ? "halted"
                                                     : "end of document");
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
        session = std::make_unique<ReadingSession>(sc);
        session->CreateIndicator();
    }

    void Load(const std::string& text) {
        const std::string path = testenv::freshDir("session") + "doc.txt";
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_TRUE(Reader.Open(path, 1251));
        session->SetTextLength(Reader.CharCount());
        session->SetPozic(0);
        session->SeekReader();
        view->ResetWordRing();
        start->setEnabled(true);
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
    EXPECT_EQ(session->Pozic(), session->TextLength());
    EXPECT_EQ(session->WWord(), 20);
    ASSERT_GE(host.events.size(), 3u);
    EXPECT_EQ(host.events.front(), "started 0");
    EXPECT_NE(std::find(host.events.begin(), host.events.end(), "end of document"),
              host.events.end());
    EXPECT_EQ(host.events.back(), "upright");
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
    const std::int64_t stoppedAt = session->Pozic();
    ASSERT_GT(stoppedAt, 0);
    ASSERT_LT(stoppedAt, session->TextLength());
    EXPECT_EQ(host.events.back(), "upright");
    EXPECT_EQ(Reader.NextChar(), static_cast<unsigned char>(kText[stoppedAt]));

    session->SeekReader();
    host.advanced = 0;
    session->StartStop();
    BeatToTheEnd();
    EXPECT_EQ(stoppedAt + host.advanced, session->TextLength());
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
    EXPECT_EQ(host.events.back(), "upright");
    EXPECT_NE(std::find(host.events.begin(), host.events.end(), "halted"), host.events.end());
    EXPECT_FALSE(session->BeatTimer().Enabled());
}

// The text view's own menus: one alignment item checked at a time, and a mode change lays
// the area out again and tells the owner, who restarts a running reading.
TEST_F(ReadingSessionTest, TextViewMenusSetAlignmentAndModeAndTellTheOwner) {
    view->connectMenus();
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
