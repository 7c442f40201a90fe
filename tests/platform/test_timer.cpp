#include "platform/TTimer.h"

#include <QElapsedTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {
void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// These tests look at the toolkit timer's own countdown, which held timers never start.
class TTimerTicking : public ::testing::Test {
protected:
    void SetUp() override { TTimer::HoldAll(false); }
    void TearDown() override { TTimer::HoldAll(true); }
};
} // namespace

TEST_F(TTimerTicking, FireRunsTheHandlerAndADisabledTimerDoesNotRun) {
    TTimer timer(nullptr, 10, false);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.Fire();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timer.RemainingTime(), -1);
    timer.SetEnabled(true);
    EXPECT_GT(timer.RemainingTime(), 0);
    timer.SetEnabled(false);
    EXPECT_EQ(timer.RemainingTime(), -1);
}

// Precise timers here: a coarse one reports a countdown up to 5 % short of its interval.
TEST_F(TTimerTicking, ReEnablingOrTheSameIntervalKeepsTheCountdown) {
    TTimer timer(nullptr, 1000, true, true);
    pause(120);
    timer.SetEnabled(true);
    EXPECT_LE(timer.RemainingTime(), 900);
    timer.SetInterval(1000);
    EXPECT_LE(timer.RemainingTime(), 900);
}

TEST_F(TTimerTicking, ADifferentIntervalRestartsTheCountdownOnlyWhenEnabled) {
    TTimer timer(nullptr, 1000, true, true);
    pause(120);
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    timer.SetInterval(60000);
    // A fresh 60 s countdown, whatever the load of the machine delayed this check by; the
    // old one had less than a second left.
    EXPECT_GE(timer.RemainingTime(), 60000 - sinceRestart.elapsed() - 2);
    EXPECT_GT(timer.RemainingTime(), 30000);
    EXPECT_EQ(timer.Interval(), 60000);

    TTimer off(nullptr, 1000, false);
    off.SetInterval(500);
    EXPECT_EQ(off.RemainingTime(), -1);
    EXPECT_EQ(off.Interval(), 500);
}
