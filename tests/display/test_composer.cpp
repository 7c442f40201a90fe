#include "platform/TBitmap.h"
#include "tests/display/ComposerFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

class Composer : public ::testing::Test, public ComposerFixture {};

TEST_F(Composer, WordLimitPutsTheFourthWordOnTheNextLine) {
    composer.WordsT = 3;
    Open("aa bb cc dd ee ff gg ");
    EXPECT_EQ(Line(), (Words{"aa", "bb", "cc"}));
    EXPECT_EQ(Record().LineWords, 3);
    EXPECT_EQ(Record().LineChars, 9);
    EXPECT_EQ(Line(), (Words{"dd", "ee", "ff"}));
    EXPECT_EQ(Line(), (Words{"gg"}));
    EXPECT_TRUE(Record().ReachesEnd);
}

TEST_F(Composer, CharacterLimitStillShowsOneLongWordPerLine) {
    composer.SimvolT = 10;
    Open("abcdefghijkl mnopqrstuvwx yzabcdefghij");
    EXPECT_EQ(Line(), (Words{"abcdefghijkl"}));
    EXPECT_EQ(Line(), (Words{"mnopqrstuvwx"}));
    EXPECT_EQ(Line(), (Words{"yzabcdefghij"}));
    EXPECT_EQ(Record().LineChars, 12);
    EXPECT_TRUE(Record().ReachesEnd);
}

TEST_F(Composer, WordPassingTheCharacterLimitIsReadToItsEndAndOpensTheNextLine) {
    composer.SimvolT = 10;
    Open("ab cd efghijklmnop qr ");
    EXPECT_EQ(Line(), (Words{"ab", "cd"}));
    EXPECT_EQ(Record().LineChars, 6);
    EXPECT_EQ(Record().LineWords, 2);
    EXPECT_EQ(Line(), (Words{"efghijklmnop"}));
    EXPECT_EQ(Record().LineChars, 13);
    EXPECT_EQ(Line(), (Words{"qr"}));
    EXPECT_EQ(Record().Advance(), 3);
}

TEST_F(Composer, SurplusSeparatorsAreSkippedAndLineFeedsAndTabsEndWords) {
    struct Case {
        const char* text;
        Words first;
        int chars, skipped;
    } cases[] = {
        {"ab  cd ef gh ", {"ab", "cd"}, 6, 1},
        {"ab\r\ncd ef gh ", {"ab", "cd"}, 6, 1},
        {"ab cd\r\nef gh ", {"ab", "cd"}, 6, 1},
        {"ab \r\n cd ef ", {"ab", "cd"}, 6, 3},
        // A bare line feed ends a word as a carriage return does, a tab as a space does.
        {"ab\ncd ef gh ", {"ab", "cd"}, 6, 0},
        {"ab\n\ncd ef gh ", {"ab", "cd"}, 6, 1},
        {"ab\tcd ef gh ", {"ab", "cd"}, 6, 0},
        {"ab\t\tcd\nef", {"ab", "cd"}, 6, 1},
        {"\xEF\xF0\xEE\xF1\xED\xE8\xF1\xFC:\t\xCE\xF2\xEA\xF0\xEE\xE9 x",
         {"\xEF\xF0\xEE\xF1\xED\xE8\xF1\xFC:", "\xCE\xF2\xEA\xF0\xEE\xE9"},
         17,
         0},
    };
    for (const Case& c : cases) {
        composer.WordsT = 2;
        Open(c.text);
        EXPECT_EQ(Line(), c.first) << c.text;
        EXPECT_EQ(Record().LineChars, c.chars) << c.text;
        EXPECT_EQ(Record().LineSkipped, c.skipped) << c.text;
    }
}

TEST_F(Composer, OverWideWordIsSplitAndTheWordAfterItIsGivenBack) {
    composer.LineWidth = 100;
    Open("abcdefghijklmno xy zz ");
    // The first k with 10 k + 3 spaces >= 100 is 7.
    EXPECT_EQ(Line(), (Words{"abcdefg-"}));
    EXPECT_EQ(Record().LineChars, 7);
    EXPECT_EQ(Record().LineWords, 1);
    EXPECT_EQ(Line(), (Words{"hijklmno"}));
    EXPECT_EQ(Record().Advance(), 9);
    EXPECT_EQ(Line(), (Words{"xy", "zz"}));
    EXPECT_EQ(Record().Advance(), 6);
    EXPECT_TRUE(Record().ReachesEnd);
}

TEST_F(Composer, StartingAgainAfterASplitLineShowsTheWholeRemainder) {
    // Three spaces after the split word: the split line advances by its 7 characters only,
    // and the line that starts with the remainder counts the spaces.
    composer.LineWidth = 95;
    Open("abcdefghijkl   x y");
    EXPECT_EQ(Line(), (Words{"abcdefg-"}));
    const std::int64_t pozic = Record().Advance();
    EXPECT_EQ(pozic, 7);
    EXPECT_EQ(Line(2), (Words{"hijkl", "x", "y"}));
    EXPECT_EQ(Record(2).Advance(), 11);
    // Stop and start again at Pozic: the same line.
    reader.Seek(pozic - 1);
    composer.ResetWordRing();
    composer.PrimeComposer(pozic);
    EXPECT_EQ(Line(), (Words{"hijkl", "x", "y"}));
    EXPECT_EQ(Record().Advance(), 11);
}

TEST_F(Composer, EveryWordEndsAtTheCapSoALineStaysBounded) {
    // One letter and no separator: every line holds at most one capped word.
    composer.SimvolT = 1000;
    composer.LineWidth = 1 << 30; // nothing is split: the cap alone bounds the line
    composer.SpaceWidth = 0;
    measure = FixedWidthMeasure(0, 20);
    const std::int64_t length = 3 * LineComposer::kWordCap + 123;
    Open(std::string(static_cast<std::size_t>(length), 'a'));
    std::int64_t read = 0;
    int lines = 0;
    for (; lines < 10 && !Record().ReachesEnd; ++lines) {
        const Words words = Line();
        for (const std::string& w : words)
            EXPECT_LE(w.size(), static_cast<std::size_t>(LineComposer::kWordCap));
        EXPECT_LE(Record().Advance(), 2 * LineComposer::kWordCap);
        read += Record().Advance();
    }
    EXPECT_TRUE(Record().ReachesEnd);
    EXPECT_EQ(read, length);
    EXPECT_GE(lines, 2);
}

// Measures as the fixture does and counts the characters it is asked to measure.
class CountingMeasure : public TextMeasure {
public:
    int Width(std::string_view cp1251) const override {
        measured += static_cast<std::int64_t>(cp1251.size());
        return static_cast<int>(cp1251.size()) * ComposerFixture::kChar;
    }
    int Height() const override { return 20; }
    mutable std::int64_t measured = 0;
};

TEST_F(Composer, SplittingAWordWithoutSeparatorsMeasuresLittleMoreThanItShows) {
    // Letters and no separator: every line splits the rest of a capped word. Measuring
    // beginning after beginning of it by halving, and its whole remainder on every line,
    // measured the text some twenty-five times over.
    CountingMeasure counting;
    composer.SetMeasure(&counting);
    composer.LineWidth = 300;
    const std::int64_t length = 3 * LineComposer::kWordCap + 500;
    Open(std::string(static_cast<std::size_t>(length), 'a'));
    std::int64_t read = 0;
    for (int lines = 0; lines < 5000 && !Record().ReachesEnd; ++lines) {
        const Words words = Line();
        ASSERT_EQ(words.size(), 1u);
        // 27 letters and "-" at most; the document's last word is shown unsplit.
        if (!Record().ReachesEnd) {
            EXPECT_LE(words.front().size(), 28u);
        }
        read += Record().Advance();
    }
    EXPECT_EQ(read, length);
    EXPECT_LT(counting.measured, 6 * length);
}

// Uneven widths (a letter's width depends on the letter) with a guess of where a beginning
// reaches the limit that is off by `miss` characters: the split is where the search without a
// guess puts it, and a right guess costs two measures.
class GuessingMeasure : public TextMeasure {
public:
    explicit GuessingMeasure(int miss) : miss_(miss) {}
    int Width(std::string_view s) const override {
        ++measured;
        int w = 0;
        for (const char ch : s)
            w += 4 + (static_cast<unsigned char>(ch) % 7) * 3;
        return w;
    }
    int Height() const override { return 20; }
    std::size_t Guess(std::string_view word, int limit) const override {
        if (miss_ == kNoGuess) return 0;
        std::size_t n = 0;
        while (n < word.size() && Width(word.substr(0, n)) < limit)
            ++n;
        measured = 0;
        const auto guess = static_cast<std::int64_t>(n) + miss_;
        return static_cast<std::size_t>(std::clamp<std::int64_t>(guess, 1, std::ssize(word)));
    }
    static constexpr int kNoGuess = 1 << 20;
    mutable int measured = 0;

private:
    int miss_;
};

TEST_F(Composer, AGuessedSplitIsWhereTheSearchPutsIt) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += std::string(60 + i * 7 % 90, static_cast<char>('a' + i * 5 % 26)) +
                "qwertyuiopasdfghjkl"[i % 19] + " x ";
    auto splits = [&](int miss) {
        GuessingMeasure measure(miss);
        composer.SetMeasure(&measure);
        composer.LineWidth = 300;
        composer.SpaceWidth = 10;
        Open(text);
        std::vector<Words> lines;
        int most = 0;
        for (bool end = false; !end && lines.size() < 1000;) {
            measure.measured = 0;
            lines.push_back(Line());
            most = std::max(most, measure.measured);
            end = Record().ReachesEnd;
        }
        return std::pair(lines, most);
    };
    const auto [searched, searchMeasures] = splits(GuessingMeasure::kNoGuess);
    ASSERT_GT(searched.size(), 40u);
    for (const int miss : {0, -1, 1, -7, 9, -60, 200}) {
        const auto [guessed, measures] = splits(miss);
        EXPECT_EQ(guessed, searched) << miss;
        // A right guess: the guessed beginning, the one before it, and the split's word.
        if (miss == 0) {
            EXPECT_LE(measures, 4);
        }
    }
}

TEST_F(Composer, WordWiderThanEvenItsEmptyPrefixAllowsStillMovesOn) {
    composer.LineWidth = 25; // three spaces are already wider
    Open("abcd ef");
    std::int64_t read = 0;
    std::vector<Words> lines;
    for (int i = 0; i < 20 && !Record().ReachesEnd; ++i) {
        lines.push_back(Line());
        read += Record().Advance();
    }
    EXPECT_EQ(lines.front(), (Words{"a-"}));
    EXPECT_EQ(lines[1], (Words{"b-"}));
    EXPECT_TRUE(Record().ReachesEnd);
    EXPECT_EQ(read, 7);
}

TEST_F(Composer, JustifiedLineEndsExactlyAtTheRightEdge) {
    composer.LineLeft = 5;
    composer.LineWidth = 153; // 5 words of 20 px and 4 spaces take 140, 13 are left over
    Open("aa bb cc dd ee ff ");
    EXPECT_EQ(Line(), (Words{"aa", "bb", "cc", "dd", "ee"}));
    // Each gap is a space plus 13 div 4 = 3; the last 13 mod 4 = 1 gap is one pixel wider.
    EXPECT_EQ(Lefts(), (std::vector<int>{5, 38, 71, 104, 138}));
    EXPECT_EQ(Lefts().back() + 20, 5 + 153);
}

TEST_F(Composer, AlignmentsPlaceTheLine) {
    struct Case {
        int alignment;
        std::vector<int> lefts;
    } cases[] = {
        {AlignJustify, {5, 105}}, // 2 words: the gap takes all that is left
        {AlignCentre, {5 + 35, 5 + 65}}, {AlignLeft, {5, 35}},
        {AlignRight, {5 + 70, 5 + 100}}, {7, {5, 35}}, // unknown values align left
    };
    for (const Case& c : cases) {
        composer.LineLeft = 5;
        composer.LineWidth = 120;
        composer.WordsT = 2;
        composer.Ravnen_Status = c.alignment;
        Open("aa bb cc ");
        EXPECT_EQ(Line(), (Words{"aa", "bb"}));
        EXPECT_EQ(Lefts(), c.lefts) << c.alignment;
    }
}

TEST_F(Composer, LastWordWithoutSeparatorIsShownAndLinesAfterTheEndAreEmpty) {
    Open("aa bb cc");
    EXPECT_EQ(Line(1), (Words{"aa", "bb", "cc"}));
    EXPECT_EQ(Record(1).Advance(), 8);
    EXPECT_TRUE(Record(1).ReachesEnd);
    for (std::uint8_t i = 2; i < 5; ++i) {
        EXPECT_TRUE(Line(i).empty());
        EXPECT_EQ(Record(i).LineWords, 0);
        EXPECT_EQ(Record(i).Advance(), 0);
    }
}

TEST_F(Composer, LastWordThatDoesNotFitOpensTheLastLine) {
    composer.LineWidth = 60;
    Open("aa bb ccc");
    EXPECT_EQ(Line(), (Words{"aa", "bb"}));
    EXPECT_FALSE(Record().ReachesEnd);
    EXPECT_EQ(Record().Advance(), 6);
    EXPECT_EQ(Line(), (Words{"ccc"}));
    EXPECT_EQ(Record().Advance(), 3);
    EXPECT_TRUE(Record().ReachesEnd);
}

TEST_F(Composer, PrimingCarriesLeadingSeparatorsIntoTheFirstLine) {
    Open("\r\n  aa bb");
    EXPECT_EQ(Line(), (Words{"aa", "bb"}));
    EXPECT_EQ(Record().Advance(), 9);
}

TEST_F(Composer, DrawsTheLineIntoItsBitmap) {
    TBitmap line(200, 20);
    line.Canvas().Brush.Color = clBlack;
    line.Canvas().Pen.Color = clBlack;
    line.Canvas().Font.Color = clLime;
    line.Canvas().Font.SetHeight(-14);
    composer.Target = &line;
    composer.Ravnen_Status = AlignLeft;
    composer.LineWidth = 200;
    Open("ab cd ");
    Line();
    bool lime = false, otherThanBackground = false;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 20; ++y) {
            const TColor p = line.Canvas().Pixel(x, y);
            lime |= p == clLime;
            otherThanBackground |= p != clBlack;
        }
    EXPECT_TRUE(lime);
    // Nothing is drawn right of the last word.
    for (int x = 120; x < 200; ++x)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ(line.Canvas().Pixel(x, y), clBlack);
    EXPECT_TRUE(otherThanBackground);
}

TEST_F(Composer, RingIndexWrapsAfter65536Words) {
    composer.WordsT = 3;
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < 70000; ++i) {
        std::string w = "w" + std::to_string(i);
        expected.push_back(w);
        text += w + " ";
    }
    Open(text);
    std::vector<std::string> shown;
    bool wrapped = false;
    std::uint16_t last = composer.RingIndex;
    for (int i = 0; i < 30000 && !Record().ReachesEnd; ++i) {
        for (std::string& w : Line())
            shown.push_back(w);
        ASSERT_LE(Record().LineWords, 3);
        wrapped |= composer.RingIndex < last;
        last = composer.RingIndex;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(shown, expected);
    // Every slot but the carried one is empty again.
    int filled = 0;
    for (int slot = 0; slot < composer.WordRing.size(); ++slot)
        filled += !composer.WordRing[static_cast<std::uint16_t>(slot)].empty();
    EXPECT_EQ(filled, 0);
}

TEST_F(Composer, ResetEmptiesTheCarriedWord) {
    Open("aa bb cc ");
    ASSERT_EQ(composer.WordRing[composer.RingIndex], "aa");
    composer.ResetWordRing();
    EXPECT_EQ(composer.RingIndex, 0);
    EXPECT_EQ(composer.WordWidths[0], 0);
    for (int slot = 0; slot < composer.WordRing.size(); ++slot)
        ASSERT_TRUE(composer.WordRing[static_cast<std::uint16_t>(slot)].empty());
}

} // namespace
