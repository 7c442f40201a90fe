/*
 * Checks the text and arithmetic of the reading statistics by exact values, each call standing
 * alone except for the running averages, which one test carries from line to line.
 */
#include "display/LineComposer.h"
#include "display/ReadingStats.h"
#include "platform/Cp1251.h"
#include "text/Text.h"

#include <gtest/gtest.h>

namespace {

// Turns cp1251 bytes into UTF-8, the encoding of the Russian literals they are compared with.
std::string utf(const std::string& cp1251) {
    return cp1251::toQString(cp1251).toStdString();
}

class ReadingStats : public ::testing::Test {};

// Pages are whole blocks of 3000 characters: 2999 gives 0, 3000 gives 1 and 6000 gives 2.
TEST_F(ReadingStats, ReadStatusJoinsCountsAndLabels) {
    EXPECT_EQ(utf(readstats::ReadStatusText(6000, 850)),
              utf(Rus().ReadLabel) + "6000 (850слов=2страниц)");
    EXPECT_EQ(utf(readstats::ReadStatusText(2999, 0)),
              utf(Rus().ReadLabel) + "2999 (0слов=0страниц)");
    EXPECT_EQ(utf(readstats::ReadStatusText(3000, 1)),
              utf(Rus().ReadLabel) + "3000 (1слов=1страниц)");
}

TEST_F(ReadingStats, SpeedIsAMovingAverageOverLines) {
    std::uint32_t words = 260, letters = 2000;
    LineRecord line;
    line.LineWords = 10;
    line.LineChars = 60;
    // Two beats of 500 ms make a second a line, so 10 words count as 600 a minute. The 60
    // characters count as 59, hence 3540.
    readstats::UpdateSpeed(words, letters, line, 500);
    EXPECT_EQ(words, 277u);    // (600 + 19 * 260) div 20
    EXPECT_EQ(letters, 2077u); // (3540 + 19 * 2000) div 20
    EXPECT_EQ(utf(readstats::SpeedText(words, letters, 0)), "277слов/мин");
    EXPECT_EQ(utf(readstats::SpeedText(words, letters, 1)), "2077букв/мин");

    // Lines that hold no character and a zero period keep the arithmetic sane.
    LineRecord empty;
    // A zero sample only decays the averages: 19 * 277 div 20 = 263.
    readstats::UpdateSpeed(words, letters, empty, 0);
    EXPECT_EQ(words, 263u);
    EXPECT_EQ(letters, 1973u);
}

TEST_F(ReadingStats, ClockTexts) {
    const std::int64_t run = 3 * 3600 + 5 * 60 + 7;
    EXPECT_EQ(readstats::RunTimeText(run), "3:05:07");
    EXPECT_EQ(readstats::TotalTimeText(7200 + run), "005:05:07");
    EXPECT_EQ(readstats::TotalTimeText(123 * 3600), "123:00:00");
    EXPECT_EQ(readstats::TotalTimeText(45 * 3600 + 9), "045:00:09");
    EXPECT_EQ(readstats::RunTimeText(0), "0:00:00");
    EXPECT_EQ(readstats::RunTimeText(100 * 3600 + 59 * 60 + 59), "100:59:59");
    // Milliseconds are cut, not rounded: 1999 gives 1 second.
    EXPECT_EQ(readstats::WholeSeconds(1999, 0), 1);
    EXPECT_EQ(readstats::WholeSeconds(5000, 1000), 4);
}

} // namespace
