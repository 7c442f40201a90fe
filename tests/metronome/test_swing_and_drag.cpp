#include "metronome/PendulumSwing.h"
#include "metronome/WeightDrag.h"

#include <gtest/gtest.h>

using namespace pendulum;

TEST(PendulumSwing, OffsetsRunFromMinus49To50) {
    EXPECT_EQ(offsetFromSine(-1.0), -49);
    EXPECT_EQ(offsetFromSine(1.0), 50);
    EXPECT_EQ(offsetFromSine(0.0), 0);
    EXPECT_EQ(offsetFromSine(-0.011), 0); // -0.05 truncates toward zero
    EXPECT_EQ(offsetFromSine(-0.03), -1);
}

TEST(PendulumSwing, RightDuringTheFirstBeatLeftDuringTheSecond) {
    // 120 beats per minute: a beat is 500 ms, the origin is a line-start beat.
    struct Case {
        std::int64_t ms;
        int offset;
    } cases[] = {{0, 0}, {250, 50}, {125, 35}, {500, 0}, {750, -49}, {1000, 0}, {1250, 50}};
    for (const Case& c : cases)
        EXPECT_EQ(swingOffset(elapsedSeconds(10000 + c.ms, 10000), 500), c.offset) << c.ms;
    // 60 beats per minute swings half as fast.
    EXPECT_EQ(swingOffset(elapsedSeconds(500, 0), 1000), 50);
    EXPECT_EQ(swingOffset(elapsedSeconds(1500, 0), 1000), -49);
    for (int ms = 0; ms < 4000; ms += 7) {
        const int offset = swingOffset(elapsedSeconds(ms, 0), 437);
        ASSERT_GE(offset, -49);
        ASSERT_LE(offset, 50);
    }
}

TEST(PendulumSwing, ElapsedSecondsInSinglePrecision) {
    EXPECT_EQ(elapsedSeconds(1234567, 0), 1234.567f);
    EXPECT_EQ(elapsedSeconds(100, 350), -0.25f);
}

TEST(PendulumSwing, ScrollRowsGrowOverTwoBeats) {
    EXPECT_EQ(scrollRow(0.0f, 30, 500), 0);
    EXPECT_EQ(scrollRow(0.25f, 30, 500), 8); // 7.5 + 0.5
    EXPECT_EQ(scrollRow(0.5f, 30, 500), 15);
    EXPECT_EQ(scrollRow(1.0f, 30, 500), 30);
    EXPECT_EQ(scrollRow(1.0f, 30, 1000), 15);
}

// The animation sleeps until the picture changes: the first millisecond whose offset or
// scroll row differs, and no further than the look-ahead.
TEST(PendulumSwing, NextChangesOfTheOffsetAndTheScrollRow) {
    // 120 beats per minute from origin 1000: offset 1 comes when 50 sin + 0.5 reaches 1.
    EXPECT_EQ(nextOffsetChange(1000, 1000, 500, 0, kLookAheadMs), 1002);
    EXPECT_EQ(swingOffset(elapsedSeconds(1001, 1000), 500), 0);
    EXPECT_EQ(swingOffset(elapsedSeconds(1002, 1000), 500), 1);
    // At the top of the swing the picture stays longest: 50 until sin falls below 0.99.
    EXPECT_EQ(nextOffsetChange(1250, 1000, 500, 50, kLookAheadMs), 1273);
    // A shown offset that already differs from the clock's is due at once.
    EXPECT_EQ(nextOffsetChange(1250, 1000, 500, 3, kLookAheadMs), 1250);
    // A slow swing: at 1 beat a minute the top lasts 2.7 s, looked at again after 1 s.
    EXPECT_EQ(nextOffsetChange(30000, 0, 60000, 50, kLookAheadMs), 30000 + kLookAheadMs);
    // Rows at 120 beats per minute and a 30-pixel line pitch: row 9 from 284 ms on.
    EXPECT_EQ(nextScrollStep(250, 0, 30, 500, 8, kLookAheadMs), 284);
    EXPECT_EQ(scrollRow(elapsedSeconds(283, 0), 30, 500), 8);
    EXPECT_EQ(nextScrollStep(250, 0, 30, 500, 3, kLookAheadMs), 250);
    EXPECT_EQ(nextScrollStep(0, 0, 1, 60000, 0, kLookAheadMs), kLookAheadMs);
}

TEST(WeightDrag, PointerDirectionChoosesThePicture) {
    // Straight above the pivot is picture 56 (the face turns about column 56, not 50).
    EXPECT_EQ(pointerOnArc(56, 100)->frame, 56);
    EXPECT_EQ(pointerOnArc(56, 100)->dd, 103);
    EXPECT_EQ(pointerOnArc(6, 397 - 300)->frame, 56 - 64); // u = 50 / 304.1
    EXPECT_EQ(pointerOnArc(106, 397 - 300)->frame, 56 + 64);
    EXPECT_FALSE(pointerOnArc(56, 397));
}

TEST(WeightDrag, HitBandAt120BeatsPerMinute) {
    // Straight above the pivot dd = y + 3; the weight spans dd 121..143 at T = 120.
    for (int dd = 115; dd <= 150; ++dd) {
        WeightDrag drag;
        drag.ButtonDown(false);
        const WeightDrag::Move move = drag.PointerMoved(56, dd - 3, 500);
        const bool onWeight = dd >= 121 && dd <= 143;
        EXPECT_EQ(drag.WeightGrabbed, onWeight ? 1 : 0) << dd;
        if (onWeight) {
            EXPECT_EQ(drag.GrabOffset, dd - 120) << dd;
        }
        // Catching the weight where it is keeps the tempo's whole beats.
        EXPECT_EQ(move.spid.has_value(), onWeight) << dd;
        if (move.spid) {
            EXPECT_EQ(*move.spid, 500u);
        }
        EXPECT_EQ(move.frame, 56) << dd;
    }
}

TEST(WeightDrag, MovingTheCaughtWeightSetsTheTempo) {
    WeightDrag drag;
    drag.ButtonDown(true);
    drag.PointerMoved(56, 122, 500); // dd = 125 = T + 5
    ASSERT_EQ(drag.GrabOffset, 5);
    WeightDrag::Move move = drag.PointerMoved(56, 247, 500); // dd = 250: n = 245
    EXPECT_EQ(move.spid, 244u);
    EXPECT_EQ(move.frame, 56);
    // Once caught, the hit test no longer runs: the offset stays while the tempo changes.
    move = drag.PointerMoved(56, 100, 244); // dd = 103: n = 98
    EXPECT_EQ(move.spid, 612u);
    EXPECT_EQ(drag.GrabOffset, 5);
    // Nearest whole-pixel position to the pivot on the rod: dd = 399 with offset 1.
    WeightDrag fast;
    fast.ButtonDown(false);
    fast.PointerMoved(56, 118, 500); // dd = 121: offset 1
    move = fast.PointerMoved(56, 396, 500);
    EXPECT_EQ(move.spid, 150u); // n = 398
    EXPECT_TRUE(fast.ButtonUp() == false);
}

TEST(WeightDrag, MovesThatChangeNothing) {
    WeightDrag drag;
    // Not dragging: moves are ignored.
    EXPECT_FALSE(drag.PointerMoved(56, 122, 500).frame);
    drag.ButtonDown(false);
    drag.PointerMoved(56, 122, 500);
    ASSERT_EQ(drag.WeightGrabbed, 1);
    // A tempo below 1 is ignored: no picture, no tempo.
    WeightDrag::Move move = drag.PointerMoved(56, 2, 500); // dd = 5: n = 0
    EXPECT_FALSE(move.frame);
    EXPECT_FALSE(move.spid);
    move = drag.PointerMoved(56, -1000, 500);
    EXPECT_FALSE(move.frame);
    // On the pivot nothing happens.
    move = drag.PointerMoved(56, 397, 500);
    EXPECT_FALSE(move.frame);
    EXPECT_FALSE(move.spid);
    // Far to the sides: the extreme pictures, the tempo untouched.
    move = drag.PointerMoved(-400, 300, 500);
    EXPECT_EQ(move.frame, 0);
    EXPECT_FALSE(move.spid);
    move = drag.PointerMoved(600, 300, 500);
    EXPECT_EQ(move.frame, 100);
    EXPECT_FALSE(move.spid);
}

TEST(WeightDrag, AMissedWeightOnlyTurnsThePendulum) {
    WeightDrag drag;
    drag.ButtonDown(true);
    const WeightDrag::Move move = drag.PointerMoved(30, 200, 500);
    EXPECT_EQ(drag.WeightGrabbed, 0);
    EXPECT_FALSE(move.spid);
    ASSERT_TRUE(move.frame);
    EXPECT_LT(*move.frame, 50);
    EXPECT_TRUE(drag.ButtonUp());
    EXPECT_FALSE(drag.DraggingWeight);
    // The next drag starts uncaught.
    drag.ButtonDown(false);
    EXPECT_EQ(drag.WeightGrabbed, 0);
}
