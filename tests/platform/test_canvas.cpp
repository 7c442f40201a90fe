/*
 * Checks drawing, text measuring and picture loading on small in-memory bitmaps, mostly by
 * comparing exact pixels. BlankBitmap supplies a white bitmap whose canvas has a black pen and a
 * red brush; the canvas calls change it, and PictureRows turns the result into one string per row,
 * with '.' for white, '#' for black, 'r' for red and 'g' for lime. Pen, brush, font and pen
 * position belong to the canvas, so a setting made early in a test still applies to later calls on
 * the same bitmap.
 */
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/TFont.h"
#include "tests/TestEnv.h"
#include "tests/support/PictureRows.h"

#include <QFontInfo>
#include <QImage>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testsupport::BlankBitmap;
using testsupport::PictureRows;

using Rows = std::vector<std::string>;

} // namespace

// Corners (1,1) and (5,5) paint columns and rows 1 to 4: the right and bottom coordinates are
// exclusive. Both corner orders must give the same picture.
TEST(TCanvas, RectangleCoversColumnsLeftToRightMinusOneAndSwappedCornersAreOrdered) {
    for (bool swapped : {false, true}) {
        TBitmap bmp = BlankBitmap(7, 6);
        if (swapped)
            bmp.Canvas().Rectangle(5, 5, 1, 1);
        else
            bmp.Canvas().Rectangle(1, 1, 5, 5);
        EXPECT_EQ(PictureRows(bmp),
                  (Rows{".......", ".####..", ".#rr#..", ".#rr#..", ".####..", "......."}))
            << "swapped " << swapped;
    }
    // Left equals right, so no column lies between them and not even the outline appears.
    TBitmap empty = BlankBitmap(4, 4);
    empty.Canvas().Rectangle(1, 1, 1, 3);
    EXPECT_EQ(PictureRows(empty), (Rows{"....", "....", "....", "...."}));
}

TEST(TCanvas, RectangleWithClearBrushOnlyOutlinesAndFillRectHasNoOutline) {
    TBitmap bmp = BlankBitmap(5, 4);
    bmp.Canvas().Brush.Style = bsClear;
    bmp.Canvas().Rectangle(0, 0, 4, 4);
    EXPECT_EQ(PictureRows(bmp), (Rows{"####.", "#..#.", "#..#.", "####."}));

    TBitmap fill = BlankBitmap(5, 4);
    // Columns 1 to 3 and rows 1 to 2 are filled with the brush alone; the right and bottom edges
    // are exclusive here too.
    fill.Canvas().FillRect({1, 1, 4, 3});
    fill.Canvas().FillRect({4, 3, 2, 1}); // not normalised: fills nothing
    EXPECT_EQ(PictureRows(fill), (Rows{".....", ".rrr.", ".rrr.", "....."}));
}

TEST(TCanvas, RectanglePartlyOutsideTheBitmapIsClipped) {
    TBitmap bmp = BlankBitmap(4, 3);
    // The full shape spans columns -2 to 2 and rows 1 to 9. Its left and bottom edges fall
    // outside, so only the top edge, the right edge at column 2 and some filling remain. Clipping
    // must not pull the outline in to the bitmap's border.
    bmp.Canvas().Rectangle(-2, 1, 3, 10);
    EXPECT_EQ(PictureRows(bmp), (Rows{"....", "###.", "rr#."}));
}

TEST(TCanvas, LineStopsOnePixelShortOfItsEndPoint) {
    TBitmap bmp = BlankBitmap(6, 5);
    bmp.Canvas().MoveTo(0, 0);
    bmp.Canvas().LineTo(5, 0);
    // The pen moves to the end point although that pixel is left unpainted, so a following LineTo
    // begins there and paints it.
    EXPECT_EQ(bmp.Canvas().PenX(), 5);
    bmp.Canvas().MoveTo(5, 4);
    bmp.Canvas().LineTo(5, 1); // upwards: rows 4, 3, 2
    bmp.Canvas().MoveTo(0, 1);
    bmp.Canvas().LineTo(3, 4); // diagonal: (0,1) (1,2) (2,3)
    bmp.Canvas().MoveTo(2, 2);
    bmp.Canvas().LineTo(2, 2); // zero length draws nothing
    EXPECT_EQ(PictureRows(bmp), (Rows{"#####.", "#.....", ".#...#", "..#..#", ".....#"}));
}

// The box 0,0,6,6 puts the centre at (3,3). The two points give only the directions of the radii,
// so (10,3), well outside the circle, simply means "to the right".
TEST(TCanvas, PieQuartersAroundACornerCentreFillExactlyTheirQuadrant) {
    // A circle of radius 3 centred on the corner between pixels (3,3) and (4,4) region.
    struct Case {
        int x3, y3, x4, y4;
        int qx, qy; // quadrant origin: columns qx..qx+2, rows qy..qy+2
    } cases[] = {
        {10, 3, 3, 0, 3, 0},  // from right to up: upper right
        {3, 0, 0, 3, 0, 0},   // from up to left: upper left
        {0, 3, 3, 10, 0, 3},  // from left to down: lower left
        {3, 10, 10, 3, 3, 3}, // from down to right: lower right
    };
    for (const Case& c : cases) {
        TBitmap bmp = BlankBitmap(6, 6);
        bmp.Canvas().Pen.Color = clRed; // outline and fill alike: only the area counts
        bmp.Canvas().Pie(0, 0, 6, 6, c.x3, c.y3, c.x4, c.y4);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                const bool inQuadrant = x >= c.qx && x < c.qx + 3 && y >= c.qy && y < c.qy + 3;
                // Measured between pixel centres, where the circle's middle is 2.5. Pixel (0,0)
                // gives 6.25 + 6.25 = 12.5 and stays white; pixel (0,1) gives 6.25 + 2.25 = 8.5
                // and is painted.
                const bool inCircle = (x - 2.5) * (x - 2.5) + (y - 2.5) * (y - 2.5) <= 9.0;
                EXPECT_EQ(bmp.Canvas().Pixel(x, y), inQuadrant && inCircle ? clRed : clWhite)
                    << "pie from " << c.x3 << "," << c.y3 << " at " << x << "," << y;
            }
        }
    }
}

TEST(TCanvas, PieRunsCounterClockwiseAndOutlinesWithThePen) {
    // From up to right counter-clockwise is three quarters: all but the upper right.
    TBitmap bmp = BlankBitmap(8, 8);
    // The centre is (4,4), the start point (4,0) and the end point (8,4). Exchanging the two
    // points would paint only the quarter that is left out here.
    bmp.Canvas().Pie(0, 0, 8, 8, 4, 0, 8, 4);
    EXPECT_EQ(bmp.Canvas().Pixel(5, 2), clWhite);
    EXPECT_EQ(bmp.Canvas().Pixel(2, 2), clRed);
    EXPECT_EQ(bmp.Canvas().Pixel(2, 5), clRed);
    EXPECT_EQ(bmp.Canvas().Pixel(5, 5), clRed);
    EXPECT_EQ(bmp.Canvas().Pixel(0, 4), clBlack); // the arc
    EXPECT_EQ(bmp.Canvas().Pixel(6, 4), clBlack); // the radius towards the end direction
    EXPECT_EQ(bmp.Canvas().Pixel(3, 1), clBlack); // the radius towards the start direction
}

TEST(TCanvas, EllipseIsSymmetricInsideItsBox) {
    TBitmap bmp = BlankBitmap(7, 5);
    bmp.Canvas().Ellipse(0, 0, 7, 5);
    const Rows r = PictureRows(bmp);
    // Every row must read the same backwards and match its mirror row, so an ellipse shifted by
    // one pixel or rounded unevenly fails.
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(r[y], std::string(r[y].rbegin(), r[y].rend()));
        EXPECT_EQ(r[y], r[4 - y]);
    }
    // The middle row touches both sides of the box, columns 0 and 6, while the box's corner stays
    // unpainted.
    EXPECT_EQ(r[2], "#rrrrr#");
    EXPECT_EQ(r[0][0], '.');
}

TEST(TCanvas, PixelsReadAndWriteAndOutsideReadsInvalid) {
    TBitmap bmp = BlankBitmap(3, 2);
    bmp.Canvas().SetPixel(2, 1, RGB(1, 2, 3));
    bmp.Canvas().SetPixel(3, 0, clBlack); // ignored
    EXPECT_EQ(bmp.Canvas().Pixel(2, 1), RGB(1, 2, 3));
    // Colours built by RGB are not negative, so -1 cannot be mistaken for a pixel's colour.
    EXPECT_EQ(bmp.Canvas().Pixel(-1, 0), -1);
    EXPECT_EQ(bmp.Canvas().Pixel(3, 0), -1);
}

TEST(TCanvas, DrawOntoItselfCopiesTheSourceFirst) {
    TBitmap bmp = BlankBitmap(6, 1);
    bmp.Canvas().SetPixel(0, 0, clBlack);
    bmp.Canvas().SetPixel(1, 0, clRed);
    bmp.Canvas().Draw(1, 0, bmp); // a naive copy would smear black rightwards
    EXPECT_EQ(PictureRows(bmp), (Rows{"##r..."}));
    // Columns 1 to 3 move one to the left over their own source, the opposite direction to the
    // Draw above; column 3 is outside the target and keeps its white.
    bmp.Canvas().CopyRect({0, 0, 3, 1}, bmp.Canvas(), {1, 0, 4, 1});
    EXPECT_EQ(PictureRows(bmp), (Rows{"#r...."}));
}

TEST(TCanvas, DrawOntoItselfVerticallyMovesRowsAsTheyWere) {
    // The page scroll moves a bitmap by whole rows, up and down; each row must arrive as
    // it was before the call, whatever order the rows are moved in.
    TBitmap bmp = BlankBitmap(2, 4);
    bmp.Canvas().SetPixel(0, 0, clBlack);
    bmp.Canvas().SetPixel(1, 1, clRed);
    // Rows 0 and 1 land on rows 2 and 3; the rows that would fall below the bitmap are dropped.
    bmp.Canvas().Draw(0, 2, bmp);
    EXPECT_EQ(PictureRows(bmp), (Rows{"#.", ".r", "#.", ".r"}));
    bmp.Canvas().SetPixel(0, 3, clRed);
    // Rows 1 to 3 move up by one. Nothing is copied into row 3, so it keeps its old content and
    // appears twice.
    bmp.Canvas().Draw(0, -1, bmp);
    EXPECT_EQ(PictureRows(bmp), (Rows{".r", "#.", "rr", "rr"}));
}

TEST(TCanvas, TransparentDrawLeavesTheKeyColourOut) {
    TBitmap sprite = BlankBitmap(3, 2);
    sprite.Canvas().SetPixel(1, 0, clLime);
    sprite.Canvas().SetPixel(2, 1, clBlack);
    // Bottom-left is white: white is the key unless one is fixed.
    TBitmap dest = BlankBitmap(4, 2);
    dest.Canvas().FillRect({0, 0, 4, 2});
    sprite.Transparent = true;
    dest.Canvas().Draw(1, 0, sprite);
    EXPECT_EQ(PictureRows(dest), (Rows{"rrgr", "rrr#"}));

    // With lime as the fixed key, the white pixels become opaque and only the lime one lets the
    // red through.
    sprite.SetTransparentColor(clLime);
    dest.Canvas().FillRect({0, 0, 4, 2});
    dest.Canvas().Draw(0, 0, sprite);
    EXPECT_EQ(PictureRows(dest), (Rows{".r.r", "..#r"}));

    // The fixed key has no effect once Transparent is off. The target needs no refill, because the
    // opaque copy overwrites the earlier result.
    sprite.Transparent = false;
    dest.Canvas().Draw(0, 0, sprite);
    EXPECT_EQ(PictureRows(dest), (Rows{".g.r", "..#r"}));
}

TEST(TCanvas, StretchDrawAndCopyRectScaleByNearestPixel) {
    TBitmap src = BlankBitmap(2, 1);
    src.Canvas().SetPixel(1, 0, clBlack);
    TBitmap dest = BlankBitmap(4, 2);
    // Doubling turns each source pixel into a 2 x 2 block.
    dest.Canvas().StretchDraw({0, 0, 4, 2}, src);
    EXPECT_EQ(PictureRows(dest), (Rows{"..##", "..##"}));
    TBitmap half = BlankBitmap(2, 1);
    // Halving takes one pixel from each 2 x 2 block. The blocks are uniform, so the test does not
    // depend on which one is taken.
    half.Canvas().CopyRect({0, 0, 2, 1}, dest.Canvas(), {0, 0, 4, 2});
    EXPECT_EQ(PictureRows(half), (Rows{".#"}));
}

TEST(TCanvas, TextOutPaintsOnAnOpaqueBrushUnlessItIsClear) {
    TBitmap bmp = BlankBitmap(80, 30);
    TCanvas& c = bmp.Canvas();
    c.Font.Name = "DejaVu Sans";
    // A negative height sets the character height without the internal leading, so the measured
    // cell below may be taller than 12 but not shorter.
    c.Font.SetHeight(-12);
    c.Font.Color = clBlack;
    const int w = c.TextWidth(QStringLiteral("Wg")), h = c.TextHeight(QStringLiteral("Wg"));
    ASSERT_GT(w, 5);
    ASSERT_GE(h, 12);
    c.TextOut(2, 3, QStringLiteral("Wg"));
    EXPECT_EQ(c.Pixel(2 + w - 1, 3), clRed); // the corners of the text box are background
    EXPECT_EQ(c.Pixel(2 + w - 1, 3 + h - 1), clRed);
    EXPECT_EQ(c.Pixel(2 + w, 3), clWhite); // nothing outside it
    EXPECT_EQ(c.Pixel(1, 3), clWhite);
    EXPECT_EQ(c.Pixel(2, 3 + h), clWhite);
    // The low byte of a colour is its red part. It is 255 in the red background as well as in
    // white, so only pixels largely covered by the black glyphs are counted.
    int dark = 0;
    for (int y = 3; y < 3 + h; ++y) {
        for (int x = 2; x < 2 + w; ++x)
            dark += (c.Pixel(x, y) & 0xFF) < 0x40;
    }
    EXPECT_GT(dark, 10); // the glyphs are there

    // The same corner that was red above must stay white when the brush is clear.
    TBitmap clear = BlankBitmap(80, 30);
    clear.Canvas().Font = c.Font;
    clear.Canvas().Brush.Style = bsClear;
    clear.Canvas().TextOut(2, 3, QStringLiteral("Wg"));
    EXPECT_EQ(clear.Canvas().Pixel(2 + w - 1, 3), clWhite);
}

TEST(TCanvas, TextOfTheSystemsOwnStringsIsWindows1251) {
    TBitmap bmp = BlankBitmap(10, 10);
    bmp.Canvas().Font.Name = "DejaVu Sans";
    // "Да" in 1251 measures as the Cyrillic text.
    EXPECT_EQ(bmp.Canvas().TextWidth(std::string_view("\xC4\xE0")),
              bmp.Canvas().TextWidth(QString::fromUtf8("Да")));
    // Two zero widths would also be equal, so this makes the comparison above meaningful.
    EXPECT_GT(bmp.Canvas().TextWidth(std::string_view("\xC4\xE0")), 0);
}

// At 96 dots per inch, 18 points are 18 * 96 / 72 = 24 pixels, stored as a negative height.
// Backwards, 11 pixels are 8.25 points, reported as 8.
TEST(TFont, HeightAndSizeAreTwoViewsOfOneValue) {
    TFont f;
    f.SetSize(18);
    EXPECT_EQ(f.Height(), -24);
    EXPECT_EQ(f.toQFont().pixelSize(), 24);
    f.SetHeight(-16);
    EXPECT_EQ(f.Size(), 12);
    f.SetHeight(-11);
    EXPECT_EQ(f.Size(), 8);
    f.Style = fsBold | fsUnderline;
    const QFont q = f.toQFont();
    EXPECT_TRUE(q.bold());
    EXPECT_FALSE(q.italic());
    EXPECT_TRUE(q.underline());
}

TEST(TFont, AMissingFaceFallsBackToAnInstalledSansFace) {
    TFont f; // "MS Sans Serif"
    f.SetHeight(-13);
    // QFontInfo describes the font that was actually matched, not the one asked for, so it shows
    // whether the fallback kept the 13 pixels.
    const QFontInfo info(f.toQFont());
    EXPECT_FALSE(info.family().isEmpty());
    EXPECT_EQ(info.pixelSize(), 13);
    TBitmap bmp(10, 10);
    bmp.Canvas().Font = f;
    EXPECT_GT(bmp.Canvas().TextWidth(QStringLiteral("Vornalet")), 20);
}

// Unlike a negative height, this one includes the leading. One pixel of tolerance allows for
// rounding when the cell height is converted to a font size.
TEST(TFont, APositiveHeightIsTheCellHeight) {
    TFont f;
    f.Name = "DejaVu Sans";
    f.SetHeight(20);
    TBitmap bmp(10, 10);
    bmp.Canvas().Font = f;
    EXPECT_NEAR(bmp.Canvas().TextHeight(QStringLiteral("Hg")), 20, 1);
}

TEST(TBitmap, ResizingKeepsTheContentAndCopiesOwnTheirCanvas) {
    TBitmap bmp = BlankBitmap(2, 2);
    bmp.Canvas().SetPixel(1, 1, clBlack);
    // The old picture stays at the top left, and the added row and column are white.
    bmp.SetSize(3, 3);
    EXPECT_EQ(PictureRows(bmp), (Rows{"...", ".#.", "..."}));
    TBitmap copy = bmp;
    copy.Canvas().SetPixel(0, 0, clBlack);
    EXPECT_EQ(bmp.Canvas().Pixel(0, 0), clWhite);
    // The copy's canvas must point at the copy's own image; a canvas pointer copied as it was
    // would draw into the original.
    EXPECT_EQ(copy.Canvas().image(), &copy.image());
    // One zero dimension is enough to make the bitmap empty, even with a height of 5.
    bmp.SetSize(0, 5);
    EXPECT_TRUE(bmp.Empty());
    bmp.Canvas().Rectangle(0, 0, 3, 3); // drawing on an empty bitmap does nothing
}

TEST(TBitmap, LoadsBmpAndIcoAndKeysTheClearPixelsOfAnIcon) {
    const std::string dir = testenv::freshDir("bitmaps");
    QImage picture(4, 3, QImage::Format_RGB32);
    // Three different channel values, so a loader that exchanged red and blue would fail the pixel
    // check below.
    picture.fill(QColor(10, 20, 30));
    ASSERT_TRUE(picture.save(QString::fromStdString(dir + "p.bmp"), "BMP"));
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    icon.setPixel(3, 4, qRgba(255, 0, 255, 255)); // uses the first key candidate
    ASSERT_TRUE(icon.save(QString::fromStdString(dir + "i.ico"), "ICO"));

    TBitmap bmp;
    ASSERT_TRUE(bmp.LoadFromFile(dir + "p.bmp"));
    EXPECT_EQ(bmp.Width(), 4);
    EXPECT_EQ(bmp.Canvas().Pixel(3, 2), RGB(10, 20, 30));
    EXPECT_FALSE(bmp.Transparent);

    // Loading into the bitmap already in use replaces its size and picture, and turns Transparent
    // on for the icon's clear pixels.
    ASSERT_TRUE(bmp.LoadFromFile(dir + "i.ico"));
    EXPECT_EQ(bmp.Width(), 16);
    EXPECT_TRUE(bmp.Transparent);
    EXPECT_EQ(bmp.Canvas().Pixel(3, 4), clFuchsia);
    // An opaque pixel of the icon is already fuchsia. Were fuchsia also the key, that pixel would
    // vanish when drawn, so another colour has to mark the clear pixels.
    EXPECT_NE(bmp.TransparentColor(), clFuchsia);
    EXPECT_EQ(bmp.Canvas().Pixel(0, 0), bmp.TransparentColor());

    // A failed load returns false and leaves the icon loaded before in place.
    EXPECT_FALSE(bmp.LoadFromFile(dir + "missing.bmp"));
    EXPECT_EQ(bmp.Width(), 16); // unchanged
}
