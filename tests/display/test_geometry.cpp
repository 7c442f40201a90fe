/*
 * Checks how RecalcTextArea turns an area size, margins, a line limit and a scroll mode into line
 * positions, widths and counts. A measure with fixed character and line sizes replaces real fonts,
 * so the expected numbers can be worked out by hand. Each call rewrites both the geometry and the
 * margins passed in, so the tests set their inputs first, recalculate, then read the results from
 * the same objects.
 */
#include "display/TextAreaGeometry.h"
#include "display/TextMeasure.h"

#include <gtest/gtest.h>

namespace {

// Every character 10 pixels wide, a line 29 pixels high.
struct Area {
    TextAreaGeometry geo;
    TextMargins margins;
    FixedWidthMeasure measure{10, 29};

    Area(int width = 480, int height = 304) {
        geo.AreaWidth = width;
        geo.AreaHeight = height;
    }
    Area& Recalc(int lines, int scrollMode) {
        RecalcTextArea(geo, margins, lines, scrollMode, measure);
        return *this;
    }
};

TEST(Geometry, LinesFitTheAreaInEachMode) {
    // With three lines, fewer than fit, the modes differ: mode 0 keeps the 29-pixel pitch and
    // starts lower, at 65, while mode 1 starts at 22 and spreads the lines, 304 div 3 = 101. Nine
    // lines in mode 0 fill the area exactly and start at 22 again.
    struct Case {
        int lines, mode;
        int fit, onScreen, firstTop, pitch;
    } cases[] = {
        {1000, 0, 9, 9, 22, 29}, {1000, 1, 11, 11, 22, 29}, {3, 0, 9, 3, 65, 29},
        {3, 1, 11, 3, 22, 101},  {9, 0, 9, 9, 22, 29},
    };
    for (const Case& c : cases) {
        Area a;
        a.Recalc(c.lines, c.mode);
        SCOPED_TRACE(std::to_string(c.lines) + " lines, mode " + std::to_string(c.mode));
        EXPECT_EQ(a.geo.LineHeight, 29);
        EXPECT_EQ(a.geo.LinesFit, c.fit);
        EXPECT_EQ(a.geo.LinesOnScreen, c.onScreen);
        EXPECT_EQ(a.geo.FirstLineTop, c.firstTop);
        EXPECT_EQ(a.geo.LinePitch, c.pitch);
    }
}

TEST(Geometry, EdgesWidthsAndCharactersPerLine) {
    Area a;
    a.Recalc(1000, 0);
    EXPECT_EQ(a.geo.AreaRight, 496);
    EXPECT_EQ(a.geo.AreaBottom, 312);
    EXPECT_EQ(a.geo.SpaceWidth, 10);
    EXPECT_EQ(a.geo.CharsPerLine, 48); // 480 * 255 div 2550
    EXPECT_EQ(a.geo.LineLeft, 30);
    EXPECT_EQ(a.geo.LineWidth, 452);
    // Ties down the 2550 above: 255 sample characters of 10 pixels each.
    EXPECT_EQ(MeasuringSample().size(), 255u);
}

TEST(Geometry, MarginsAndSpacingAreClamped) {
    // A margin over half its dimension becomes a quarter of it: 300 > 240 gives 480 div 4 = 120,
    // and 153 > 152 gives 76. Spacing over a third of the height (150 > 101) becomes the height
    // divided by the line limit, here 304 div 1000 = 0.
    struct Case {
        const char* what;
        int width, height;
        TextMargins given, expected;
    } cases[] = {
        {"left margin over half the width", 480, 304, {14, 14, 300, 14, 0}, {14, 14, 120, 14, 0}},
        {"right margin", 480, 304, {14, 14, 14, 241, 0}, {14, 14, 14, 120, 0}},
        {"top and bottom", 480, 304, {153, 200, 14, 14, 0}, {76, 76, 14, 14, 0}},
        {"exactly half stays", 480, 304, {152, 14, 240, 14, 0}, {152, 14, 240, 14, 0}},
        {"spacing over a third", 480, 304, {14, 14, 14, 14, 150}, {14, 14, 14, 14, 0}},
        {"negative values", 480, 304, {-1, -5, -2, -3, -4}, {0, 0, 0, 0, 0}},
        {"small areas are not clamped",
         14,
         14,
         {100, 100, 100, 100, 100},
         {100, 100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        Area a(c.width, c.height);
        a.margins = c.given;
        a.Recalc(1000, 0);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(a.margins.Top, c.expected.Top);
        EXPECT_EQ(a.margins.Bottom, c.expected.Bottom);
        EXPECT_EQ(a.margins.Left, c.expected.Left);
        EXPECT_EQ(a.margins.Rait, c.expected.Rait);
        EXPECT_EQ(a.margins.Interval, c.expected.Interval);
    }
}

TEST(Geometry, LineLimitBelowOneCountsAsOne) {
    for (int lines : {0, -5}) {
        Area a;
        // Over a third of 304, so the spacing is replaced and the result shows which divisor was
        // used.
        a.margins.Interval = 150;
        a.Recalc(lines, 0);
        EXPECT_EQ(a.margins.Interval, 304); // 304 div 1
        EXPECT_EQ(a.geo.LinesOnScreen, 1);
    }
}

TEST(Geometry, LinesOnScreenStayWithinTheLineRecords) {
    TextAreaGeometry geo;
    geo.AreaHeight = 2000;
    TextMargins margins;
    const FixedWidthMeasure tiny(1, 2);
    RecalcTextArea(geo, margins, 1000, 1, tiny);
    // The limit of 1000 is also above 255, so neither it nor the fit explains the 255 below.
    EXPECT_GT(geo.LinesFit, 255);
    EXPECT_EQ(geo.LinesOnScreen, 255);

    // A line taller than the area still leaves one line to read.
    geo.AreaHeight = 40;
    const FixedWidthMeasure huge(10, 400);
    RecalcTextArea(geo, margins, 1000, 0, huge);
    EXPECT_EQ(geo.LinesOnScreen, 1);

    // A font without height does not divide by zero.
    const FixedWidthMeasure flat(0, 0);
    RecalcTextArea(geo, margins, 1000, 0, flat);
    EXPECT_GE(geo.LinePitch, 1);
    EXPECT_EQ(geo.CharsPerLine, 0);
}

} // namespace
