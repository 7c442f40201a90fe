/*
 * Checks that adding up widths from AdvanceTables gives the same pixels as Qt's shaping of the
 * whole word. Every corpus word is measured three ways, by QFontMetrics, by the tables and by
 * FontMeasure, in three faces, three sizes and two styles. The tables may decline a word by
 * returning no value; the second test pins which words they must decline.
 */
#include "display/AdvanceTables.h"
#include "display/TextMeasure.h"
#include "platform/Cp1251.h"
#include "platform/TFont.h"
#include "tests/display/WordCorpus.h"

#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(AdvanceTables, WidthsEqualShapingForEveryWordInSeveralFontsAndSizes) {
    const std::vector<std::string> words = wordcorpus::Corpus();
    const QImage device(1, 1, QImage::Format_RGB32);
    for (const char* face : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}) {
        for (const int pixels : {11, 24, 96}) {
            for (const unsigned style : {0u, unsigned(fsBold | fsItalic)}) {
                TFont font;
                font.Name = face;
                font.Style = style;
                font.SetHeight(-pixels);
                SCOPED_TRACE(std::string(face) + " " + std::to_string(pixels) + " px, style " +
                             std::to_string(style));
                const QFontMetrics shaping(font.toQFont(), &device);
                const AdvanceTables tables(font.toQFont());
                const FontMeasure measure(font);
                std::size_t fromTables = 0, mismatches = 0;
                for (const std::string& w : words) {
                    const int shaped = shaping.horizontalAdvance(cp1251::toQString(w));
                    const auto summed = tables.Width(w);
                    if (summed) {
                        ++fromTables;
                        // The counter grows only when the widths differ, and the limit of 5 keeps
                        // a broken font from flooding the log.
                        if (*summed != shaped && ++mismatches <= 5)
                            ADD_FAILURE() << "word \"" << cp1251::toQString(w).toStdString()
                                          << "\": tables " << *summed << ", shaping " << shaped;
                    }
                    // FontMeasure has no way to decline, so it must agree with shaping for the
                    // words the tables leave out too.
                    if (measure.Width(w) != shaped) ++mismatches;
                }
                // With 6009 words the floor below is 6009 * 9 / 10 = 5408, so tables that declined
                // nearly everything could not pass.
                EXPECT_EQ(mismatches, 0u);
                // The tables answer all but the words holding a character shaped by context
                // or a ligature pair.
                EXPECT_GT(fromTables, words.size() * 9 / 10);
            }
        }
    }
}

TEST(AdvanceTables, WordsShapingTreatsByContextAreLeftToShaping) {
    TFont font;
    font.Name = "DejaVu Sans";
    font.SetHeight(-24);
    const AdvanceTables tables(font.toQFont());
    // The second word is written as two literals because a hex escape takes in every hex digit
    // after it, and "b" is one.
    for (const char* word : {"\xEF\xEE\xE4\xAD\xF5\xEE\xE4",
                             "a\xA0"
                             "b",
                             "\x98", "a\x01"})
        EXPECT_FALSE(tables.Width(word)) << word;
    // An empty word has a known width of 0; a missing value would not compare equal to it.
    EXPECT_EQ(tables.Width(""), 0);
    EXPECT_TRUE(tables.Width("\xD1\xEB\xEE\xE2\xEE"));
}

} // namespace
