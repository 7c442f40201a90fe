/*
 * Checks the integer conversions between a beat period in milliseconds and tempos in beats,
 * hundredths or twentieths per minute. Most quotients truncate, so turning a tempo into a period
 * and back may not return the same tempo.
 */
#include "metronome/Tempo.h"

#include <algorithm>
#include <gtest/gtest.h>

TEST(Tempo, ConversionsTruncate) {
    struct Case {
        std::uint32_t spid, beats, hundredths;
        int weight;
    } cases[] = {
        {500, 120, 12000, 280}, {244, 245, 24590, 155},  {171, 350, 35087, 50},
        {150, 400, 40000, 50},  {120, 500, 50000, 50},   {60000, 1, 100, 399},
        {1000, 60, 6000, 340},  {1, 60000, 6000000, 50},
    };
    // The weight distance is 400 minus the beats, but not below 50: 120 gives 280, while 400 stays
    // at 50.
    for (const Case& c : cases) {
        EXPECT_EQ(tempo::beatsPerMinute(c.spid), c.beats) << c.spid;
        EXPECT_EQ(tempo::hundredthsPerMinute(c.spid), c.hundredths) << c.spid;
        // Past the scale's end the weight stays at its last value.
        EXPECT_EQ(tempo::weightDistance(c.spid), c.weight) << c.spid;
        EXPECT_EQ(tempo::shownBeats(c.spid), std::min(c.beats, 350u)) << c.spid;
    }
}

TEST(Tempo, PeriodsFromTempos) {
    EXPECT_EQ(tempo::spidFromBeats(120), 500u);
    EXPECT_EQ(tempo::spidFromBeats(245), 244u);
    // 399 beats per minute gives 150 ms, which reads back as 400.
    EXPECT_EQ(tempo::spidFromBeats(399), 150u);
    EXPECT_EQ(tempo::beatsPerMinute(tempo::spidFromBeats(399)), 400u);
    EXPECT_EQ(tempo::spidFromBeats(1), 60000u);
    EXPECT_EQ(tempo::spidFromTwentieths(2400), 500u);
    // 1200000 / 7 is 171428.57, cut to 171428.
    EXPECT_EQ(tempo::spidFromTwentieths(7), 171428u);
    EXPECT_EQ(tempo::spidOneBeatFaster(500), 495u);     // 12000 + 100 hundredths
    EXPECT_EQ(tempo::spidOneBeatFaster(60000), 30000u); // 1 -> 2 beats per minute
}

// A zero argument gives the same result as 1, so 0 beats yields 60000.
TEST(Tempo, ZeroNeverDivides) {
    EXPECT_EQ(tempo::beatsPerMinute(0), 60000u);
    EXPECT_EQ(tempo::hundredthsPerMinute(0), 6000000u);
    EXPECT_EQ(tempo::spidFromBeats(0), 60000u);
    EXPECT_EQ(tempo::spidFromTwentieths(0), 1200000u);
    // 6000000 / 6000100 truncates to 0, so the result has to be held at 1.
    EXPECT_GE(tempo::spidOneBeatFaster(1), 1u);
}
