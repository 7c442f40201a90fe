#include "indicator/BukBook.h"
#include "indicator/BukGeometry.h"

#include <gtest/gtest.h>

namespace {

// The indicator as the main window sets it up: a 105 x 73 picture.
BukBook book(std::int64_t total, std::int64_t position = 0, std::int32_t pageStep = 0) {
    BukBook b;
    b.SetPictureHeight(73);
    b.SetPictureWidth(105);
    b.SetPageStep(pageStep);
    b.SetTotal(total);
    b.SetPosition(position);
    return b;
}

bool samePicture(const TBitmap& a, const TBitmap& b) {
    return a.image() == b.image();
}

} // namespace

TEST(BukGeometry, EdgeColourExchangesRedAndBlueAndAddsHalfTurn) {
    EXPECT_EQ(buk::EdgeColorFor(clYellow), 0x007F7F80);
    EXPECT_EQ(buk::EdgeColorFor(clBlack), 0x00808080);
    EXPECT_EQ(buk::EdgeColorFor(RGB(0x10, 0x20, 0x30)), RGB(0xB0, 0xA0, 0x90));
    EXPECT_EQ(buk::EdgeColorFor(0x01000000), 0x00808081);
}

TEST(BukGeometry, SheetsFollowTheDocumentWithinThePictureLimits) {
    struct Case {
        std::int64_t total;
        std::int32_t step;
        int w, h, sheets;
    } cases[] = {
        {100, 400, 105, 73, 1},               // shorter than a page
        {0, 400, 105, 73, 1},                 // no document
        {4000, 400, 105, 73, 10},             // one sheet a page
        {10'000'000'000LL, 400, 105, 73, 21}, // 105 * 5/24 = 21.875
        {10'000'000, 400, 300, 60, 20},       // H div 3
        {10'000, 400, 2, 2, 0},               // too small to hold a sheet
    };
    for (const Case& c : cases) {
        const buk::Layout l = buk::LayoutFor(c.total, c.step, c.w, c.h);
        EXPECT_EQ(l.Sheets, c.sheets) << c.total;
        EXPECT_EQ(l.SheetHeight, c.h - c.sheets);
        EXPECT_EQ(l.SpineLeft, (c.w - c.sheets) / 2);
        EXPECT_EQ(l.SpineRight, l.SpineLeft + c.sheets);
    }
}

TEST(BukBook, CreationIsYellowAndAZeroPageStepBecomes400) {
    BukBook b = book(1000);
    EXPECT_EQ(b.FillColor, clYellow);
    EXPECT_EQ(b.EdgeColor, 0x007F7F80);
    EXPECT_EQ(b.PageStep, 400);
    EXPECT_EQ(b.Sheets, 2);
    EXPECT_EQ(book(1'000'000).Sheets, 21);
    EXPECT_EQ(book(1'000'000, 0, 1'000'000).Sheets, 1);
}

TEST(BukBook, StartAndEndPicturesPutTheMarkerBesideTheSpine) {
    BukBook start = book(1'000'000, 0);
    EXPECT_EQ(start.SpineLeft, 42);
    EXPECT_EQ(start.SpineRight, 63);
    EXPECT_EQ(start.Boundary, 64);
    // All sheets on the right: the left half is button face, the right half has sheets.
    const TCanvas& s = start.BookBitmap.Canvas();
    EXPECT_EQ(s.Pixel(10, 60), clBtnFace);
    EXPECT_EQ(s.Pixel(80, 40), clYellow);
    EXPECT_EQ(s.Pixel(80, 72), start.EdgeColor); // the bottom edge of the lowest sheet

    BukBook end = book(1'000'000, 1'000'000);
    EXPECT_EQ(end.Boundary, 41);
    const TCanvas& e = end.BookBitmap.Canvas();
    EXPECT_EQ(e.Pixel(94, 60), clBtnFace);
    EXPECT_EQ(e.Pixel(24, 40), clYellow);
}

TEST(BukBook, InBetweenTheMarkerSplitsTheSheets) {
    BukBook b = book(1'000'000, 500'000);
    EXPECT_EQ(b.Boundary, 42 + 10); // 21 * 0.5 = 10.5 -> 10 sheets on the left
    const TCanvas& c = b.BookBitmap.Canvas();
    EXPECT_EQ(c.Pixel(b.Boundary, 40), b.EdgeColor);
    EXPECT_EQ(c.Pixel(b.Boundary - 1, 40), b.EdgeColor);
    EXPECT_EQ(c.Pixel(30, 40), clYellow);
    EXPECT_EQ(c.Pixel(0, 2), clBtnFace);
}

TEST(BukBook, PositionsWithTheSameSplitLeaveThePictureUntouched) {
    BukBook b = book(1'000'000, 500'000);
    const TBitmap before = b.BookBitmap;
    EXPECT_FALSE(b.SetPosition(510'000)); // still 10 sheets on the left
    EXPECT_EQ(b.Boundary, 52);
    EXPECT_TRUE(b.SetPosition(530'000)); // 11 sheets
    EXPECT_EQ(b.Boundary, 53);
    EXPECT_FALSE(samePicture(before, b.BookBitmap));
    EXPECT_TRUE(b.SetPosition(500'000));
    EXPECT_TRUE(samePicture(before, b.BookBitmap));
}

TEST(BukBook, ANewLayoutRedrawsEvenWhenTheMarkerPlaceRepeats) {
    // 4 sheets, L 50, none on the left: marker 50; 5 sheets, L 50: marker 50 again.
    BukBook b = book(1600, 100);
    ASSERT_EQ(b.Boundary, 50);
    EXPECT_TRUE(b.SetTotal(2000));
    EXPECT_EQ(b.Sheets, 5);
    EXPECT_EQ(b.Boundary, 50);
    EXPECT_TRUE(samePicture(b.BookBitmap, book(2000, 100).BookBitmap));
}

TEST(BukBook, NoDocumentDrawsNothingAndClicksKeepZero) {
    BukBook b = book(0);
    EXPECT_FALSE(b.SetPosition(0));
    EXPECT_FALSE(b.Press(90, 40));
    EXPECT_EQ(b.Position, 0);
    EXPECT_FALSE(b.Press(10, 40));
    EXPECT_EQ(b.Position, 0);
    for (int x = 0; x < 105; x += 13)
        EXPECT_EQ(b.BookBitmap.Canvas().Pixel(x, 40), clBtnFace);
}

TEST(BukClick, PressesMapByRegion) {
    // 21 sheets, L 42, XR 63; a press after a start or end picture takes the marker as
    // (42 + 63) div 2 = 52: a = 10, b = 11, ka = 15, kb = 17.
    const std::int64_t T = 1'000'000;
    struct Case {
        const char* what;
        std::int64_t from;
        int x, y;
        std::int64_t to;
        bool flipped;
    } cases[] = {
        {"start, left half does nothing", 0, 20, 60, 0, false},
        {"start, right half steps forward", 0, 75, 60, 400, true},
        {"start, above the right stack does nothing", 0, 75, 5, 0, false},
        {"start, right slanted edge maps linearly", 0, 100, 60, T - 5 * T / 17, true},
        {"start, lower right corner", 0, 70, 72, T - 1 * T / 11, true},
        {"start, below the picture clamps to the end", 0, 70, 200, T, true},
        {"end, right half does nothing", T, 80, 60, T, false},
        {"end, left half steps back", T, 30, 60, T - 400, true},
        {"end, left slanted edge maps linearly", T, 6, 60, 6 * T / 15, true},
        {"end, lower left corner", T, 20, 72, 1 * T / 10, true},
        {"end, below the picture clamps to the start", T, 20, 200, 0, true},
        {"end, above the left stack does nothing", T, 30, 5, T, false},
    };
    for (const Case& c : cases) {
        BukBook b = book(T, c.from);
        b.Press(c.x, c.y);
        EXPECT_EQ(b.Position, c.to) << c.what;
        EXPECT_EQ(b.Flipped, c.flipped) << c.what;
    }
}

TEST(BukClick, InBetweenTheMarkerDecidesTheSide) {
    const std::int64_t T = 1'000'000;
    BukBook b = book(T, 500'000); // marker 52: a = 10, b = 11
    b.Press(52, 60);              // at the marker counts as left
    EXPECT_EQ(b.Position, 500'000 - 400);
    b.Press(53, 60);
    EXPECT_EQ(b.Position, 500'000);
    b.Press(20, 72); // lower left corner, y = H - 1
    EXPECT_EQ(b.Position, 500'000 * 1 / 10);
    EXPECT_TRUE(b.Flipped);

    BukBook late = book(T, T - 100);
    late.Press(80, 60); // a page step past the end clamps to the end
    EXPECT_EQ(late.Position, T);
    BukBook early = book(T, 100);
    early.Press(30, 60);
    EXPECT_EQ(early.Position, 0);
}

TEST(BukClick, AnEmptyLeftStackCornerMeansTheStartInsteadOfDividingByZero) {
    // One sheet: the middle split puts the marker on the spine, leaving no sheet on the left.
    BukBook b = book(300, 150);
    ASSERT_EQ(b.Sheets, 1);
    ASSERT_EQ(b.Boundary, b.SpineLeft);
    b.Press(10, 200);
    EXPECT_EQ(b.Position, 0);
    EXPECT_TRUE(b.Flipped);
}

TEST(BukClick, FarPressesOnHugeDocumentsDoNotOverflow) {
    const std::int64_t T = 4'000'000'000'000'000'000LL;
    BukBook b = book(T, T / 2);
    b.Press(70, 2'000'000'000);
    EXPECT_EQ(b.Position, T);
    b.SetPosition(T / 2);
    b.Press(20, 2'000'000'000);
    EXPECT_EQ(b.Position, 0);
}
