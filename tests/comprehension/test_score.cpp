/*
 * Checks the arithmetic that turns answers into a score and the score into a new reading pace.
 * RightAnswers counts matching choices, ScoreOf makes of that count a share k and a speed scaled
 * by it, and k then decides through PaceFor and PacedPeriod whether the beat period shrinks, stays
 * or grows. PaceLine puts the outcome into Russian words. The tables lean on the edges:
 * thresholds, clamped input and rounding.
 */
#include "comprehension/Check.h"
#include "comprehension/CheckTexts.h"
#include "comprehension/Score.h"
#include "platform/Cp1251.h"

#include <QString>

#include <gtest/gtest.h>

using namespace comprehension;

TEST(Score, KIsTheShareRightAndEffectiveSpeedScalesByIt) {
    // k is right / total and the speed is wpm * k: 4 of 5 at 300 gives 0.8 and 240. A total of 0
    // must give k = 0 and not a division by zero, and a negative speed comes out as 0.
    struct Case {
        int right, total;
        double wpm;
        Score expected;
    } cases[] = {
        {5, 5, 300, {5, 5, 1.0, 300}}, {4, 5, 300, {4, 5, 0.8, 240}}, {0, 3, 300, {0, 3, 0.0, 0}},
        {7, 5, 300, {5, 5, 1.0, 300}}, // more right than asked: held to all
        {-1, 2, 300, {0, 2, 0.0, 0}},  {0, 0, 300, {0, 0, 0.0, 0}}, // nothing asked
        {1, 2, -10, {1, 2, 0.5, 0}},
    };
    for (const Case& c : cases) {
        const Score s = ScoreOf(c.right, c.total, c.wpm);
        EXPECT_EQ(s.right, c.expected.right);
        EXPECT_EQ(s.total, c.expected.total);
        EXPECT_DOUBLE_EQ(s.k, c.expected.k);
        EXPECT_DOUBLE_EQ(s.effectiveWpm, c.expected.effectiveWpm);
    }
}

TEST(Score, RightAnswersCountsOnlyMatchingChoices) {
    std::vector<Item> items(3);
    items[0].answer = 2;
    items[1].answer = 0;
    items[2].answer = 1;
    EXPECT_EQ(RightAnswers(items, {2, 0, 1}), 3);
    EXPECT_EQ(RightAnswers(items, {2, 1, 1}), 2);
    EXPECT_EQ(RightAnswers(items, {2}), 1); // skipped ones are wrong
    // Item 0 gets -1 and item 1 gets 7, neither a match; item 2 matches. The fourth choice has no
    // item and must be ignored.
    EXPECT_EQ(RightAnswers(items, {-1, 7, 1, 1}), 1);
}

TEST(Score, PaceFollowsK) {
    // A period is the time between beats, so a faster tempo means a smaller number. At 10 ms the
    // step is too small to survive rounding: 10 / 1.05 = 9.52 rounds back to 10, hence the forced
    // move to 9. Limits are applied last, so 4900 / 0.9 = 5444 is held to 5000.
    struct Case {
        int period;
        double k;
        int min, max;
        int expected;
    } cases[] = {
        {1000, 1.0, 100, 5000, 952},   // 5 % faster tempo: 1000 / 1.05
        {1000, 0.8, 100, 5000, 952},   // the edge counts as good
        {1000, 0.79, 100, 5000, 1000}, // between: unchanged
        {1000, 0.6, 100, 5000, 1000},
        {1000, 0.59, 100, 5000, 1111}, // 10 % slower tempo: 1000 / 0.9
        {1000, 0.0, 100, 5000, 1111},
        {10, 1.0, 1, 5000, 9}, // rounding would keep 10: moved by one ms
        {10, 0.0, 1, 5000, 11},
        {105, 1.0, 100, 5000, 100},   // held at the fastest accepted
        {4900, 0.0, 100, 5000, 5000}, // and the slowest
        {1000, 1.0, 5000, 100, 952},  // range given reversed
        {50, 0.7, 100, 5000, 100},    // outside the range already: brought into it
    };
    for (const Case& c : cases)
        EXPECT_EQ(PacedPeriod(c.period, c.k, c.min, c.max), c.expected) << c.period << " " << c.k;
    EXPECT_EQ(PaceFor(0.8), PaceChange::Faster);
    EXPECT_EQ(PaceFor(0.7), PaceChange::Same);
    EXPECT_EQ(PaceFor(0.5), PaceChange::Slower);
}

TEST(Score, PaceLineSaysWhatChangedInWords) {
    // The noun follows Russian number rules: 1 and 121 take "удар", 2 takes "удара", while 111 and
    // 14 take "ударов" despite their last digits. Equal numbers with Faster or Slower mean the
    // limit was already reached, which needs a wording other than "без изменений".
    const struct {
        PaceChange change;
        int before, after;
        const char* line;
    } cases[] = {
        {PaceChange::Faster, 120, 126,
         "Темп по пониманию: на 5 % быстрее, было 120, стало 126 ударов в минуту"},
        {PaceChange::Slower, 120, 108,
         "Темп по пониманию: на 10 % медленнее, было 120, стало 108 ударов в минуту"},
        {PaceChange::Same, 121, 121, "Темп по пониманию: без изменений, 121 удар в минуту"},
        {PaceChange::Faster, 500, 500, "Темп по пониманию: уже самый быстрый, 500 ударов в минуту"},
        {PaceChange::Slower, 1, 1, "Темп по пониманию: уже самый медленный, 1 удар в минуту"},
        {PaceChange::Slower, 3, 2,
         "Темп по пониманию: на 10 % медленнее, было 3, стало 2 удара в минуту"},
        {PaceChange::Same, 111, 111, "Темп по пониманию: без изменений, 111 ударов в минуту"},
        {PaceChange::Same, 14, 14, "Темп по пониманию: без изменений, 14 ударов в минуту"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cp1251::toQString(PaceLine(c.change, c.before, c.after)),
                  QString::fromUtf8(c.line));
    EXPECT_EQ(cp1251::toQString(TooShortText()),
              QString::fromUtf8("Прочитанный отрывок слишком короткий для проверки понимания"));
}
