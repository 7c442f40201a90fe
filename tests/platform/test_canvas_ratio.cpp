#include "platform/PixelRatio.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "tests/support/PictureRows.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testsupport::BlankBitmap;
using testsupport::PictureRows;

// Whether every logical pixel of a ratio-2 bitmap is a uniform 2 x 2 device block.
bool pixelDoubled(const TBitmap& bmp) {
    const QImage& image = bmp.image();
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p ||
                image.pixel(x + 1, y + 1) != p)
                return false;
        }
    }
    return true;
}

// The logical pixel whose block holds device pixel d.
int logicalOf(int d, double ratio) {
    int x = 0;
    while (pixelratio::ToDevice(x + 1, ratio) <= d)
        ++x;
    return x;
}

using Draw = std::function<void(TCanvas&)>;

} // namespace

TEST(TBitmapRatio, SizesStayLogicalAndTheImageHoldsDevicePixels) {
    TBitmap bmp = BlankBitmap(65, 7, 2.0);
    EXPECT_EQ(bmp.Width(), 65);
    EXPECT_EQ(bmp.Height(), 7);
    EXPECT_EQ(bmp.image().size(), QSize(130, 14));
    EXPECT_EQ(bmp.image().devicePixelRatio(), 2.0);
    EXPECT_EQ(bmp.Canvas().Ratio(), 2.0);
    bmp.SetDevicePixelRatio(1.5);
    EXPECT_EQ(bmp.Width(), 65);
    EXPECT_EQ(bmp.image().size(), QSize(98, 11)); // 97.5 and 10.5 rounded
    // Copies keep the ratio; an unusable ratio becomes 1 or the bound.
    const TBitmap copy = bmp;
    EXPECT_EQ(copy.DevicePixelRatio(), 1.5);
    EXPECT_EQ(copy.image().size(), QSize(98, 11));
    for (const auto& [asked, kept] : std::vector<std::pair<double, double>>{
             {0.0, 1.0}, {-2.0, 1.0}, {std::nan(""), 1.0}, {100.0, 8.0}, {0.01, 0.25}}) {
        TBitmap b(3, 3);
        b.SetDevicePixelRatio(asked);
        EXPECT_EQ(b.DevicePixelRatio(), kept) << asked;
    }
}

// Axis-aligned drawing covers whole blocks: the logical picture is the ratio-1 one, at
// ratio 2 every block is uniform and at 1.5 the blocks tile without gaps.
TEST(TCanvasRatio, AxisAlignedDrawingCoversWholeLogicalPixels) {
    const std::vector<std::pair<const char*, Draw>> cases = {
        {"rectangle", [](TCanvas& c) { c.Rectangle(1, 1, 6, 5); }},
        {"thick pen",
         [](TCanvas& c) {
             c.Pen.Width = 2;
             c.Rectangle(0, 0, 7, 6);
         }},
        {"fill",
         [](TCanvas& c) {
             c.FillRect({2, 1, 5, 4});
         }},
        {"lines",
         [](TCanvas& c) {
             c.MoveTo(0, 0);
             c.LineTo(6, 0); // right: stops short of column 6
             c.LineTo(6, 5); // down
             c.LineTo(1, 5); // left
             c.LineTo(1, 1); // up
         }},
        {"pixels",
         [](TCanvas& c) {
             c.SetPixel(0, 0, clBlack);
             c.SetPixel(6, 5, clRed);
             c.SetPixel(7, 5, clBlack); // outside
         }},
    };
    for (const auto& [name, draw] : cases) {
        TBitmap one = BlankBitmap(7, 6, 1.0);
        draw(one.Canvas());
        for (double ratio : {2.0, 1.5}) {
            TBitmap high = BlankBitmap(7, 6, ratio);
            draw(high.Canvas());
            EXPECT_EQ(PictureRows(high), PictureRows(one)) << name << " at " << ratio;
            if (ratio == 2.0) {
                EXPECT_TRUE(pixelDoubled(high)) << name;
            }
            // Every device pixel takes the colour of its logical pixel.
            const QImage& image = high.image();
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const int lx = logicalOf(x, ratio), ly = logicalOf(y, ratio);
                    ASSERT_EQ(fromRgb32(image.pixel(x, y)), one.Canvas().Pixel(lx, ly))
                        << name << " at " << ratio << " (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// Curves are followed at device resolution: the shape is not the ratio-1 one doubled, and
// it stays inside the blocks the ratio-1 shape's box covers.
TEST(TCanvasRatio, CurvesAndSlantedLinesAreDrawnAtDeviceResolution) {
    const std::vector<std::pair<const char*, Draw>> cases = {
        {"ellipse", [](TCanvas& c) { c.Ellipse(1, 1, 12, 10); }},
        {"pie", [](TCanvas& c) { c.Pie(0, 0, 12, 12, 12, 6, 6, 0); }},
        {"slant",
         [](TCanvas& c) {
             c.MoveTo(1, 1);
             c.LineTo(11, 6);
         }},
    };
    for (const auto& [name, draw] : cases) {
        TBitmap high = BlankBitmap(13, 12, 2.0);
        draw(high.Canvas());
        EXPECT_FALSE(pixelDoubled(high)) << name;
        TBitmap one = BlankBitmap(13, 12, 1.0);
        draw(one.Canvas());
        int painted1 = 0, painted2 = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 13; ++x)
                painted1 += one.Canvas().Pixel(x, y) != clWhite;
        const QImage& image = high.image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted2 += image.pixel(x, y) != qRgb(255, 255, 255);
        // About the same area in logical pixels (a quarter of the device pixels).
        EXPECT_NEAR(painted2 / 4.0, painted1, painted1 * 0.25 + 2) << name;
    }
    // The slanted line ends as at ratio 1: before the end point's logical pixel.
    TBitmap line = BlankBitmap(13, 12, 2.0);
    line.Canvas().MoveTo(1, 1);
    line.Canvas().LineTo(11, 6);
    EXPECT_EQ(line.Canvas().Pixel(1, 1), clBlack);
    EXPECT_EQ(line.Canvas().Pixel(11, 6), clWhite);
    EXPECT_EQ(line.image().pixel(22, 12), qRgb(255, 255, 255));
    EXPECT_EQ(line.Canvas().PenX(), 11);
}

TEST(TCanvasRatio, PixelsReadTheBlocksCornerAndWriteTheWholeBlock) {
    TBitmap bmp = BlankBitmap(4, 3, 2.0);
    bmp.Canvas().SetPixel(2, 1, RGB(1, 2, 3));
    EXPECT_EQ(bmp.Canvas().Pixel(2, 1), RGB(1, 2, 3));
    for (const QPoint p : {QPoint(4, 2), QPoint(5, 2), QPoint(4, 3), QPoint(5, 3)})
        EXPECT_EQ(fromRgb32(bmp.image().pixel(p)), RGB(1, 2, 3));
    EXPECT_EQ(fromRgb32(bmp.image().pixel(6, 2)), clWhite);
    // The corner is what is read, even when the block is mixed.
    QImage image = bmp.image();
    image.setPixel(5, 3, qRgb(0, 0, 0));
    bmp.setImage(image);
    EXPECT_EQ(bmp.DevicePixelRatio(), 2.0);
    EXPECT_EQ(bmp.Width(), 4);
    EXPECT_EQ(bmp.Canvas().Pixel(2, 1), RGB(1, 2, 3));
    EXPECT_EQ(bmp.Canvas().Pixel(4, 0), -1);
    EXPECT_EQ(bmp.Canvas().Pixel(0, 3), -1);
}

TEST(TCanvasRatio, CopiesBetweenEqualRatiosMoveDevicePixels) {
    TBitmap src = BlankBitmap(6, 5, 2.0);
    src.Canvas().Ellipse(0, 0, 6, 5);
    const QImage shape = src.image().copy(0, 0, 12, 10);

    TBitmap dest = BlankBitmap(8, 7, 2.0);
    dest.Canvas().Draw(2, 1, src);
    EXPECT_EQ(dest.image().copy(4, 2, 12, 10), shape);
    TBitmap rect = BlankBitmap(8, 7, 2.0);
    rect.Canvas().CopyRect({1, 2, 7, 7}, src.Canvas(), {0, 0, 6, 5});
    EXPECT_EQ(rect.image().copy(2, 4, 12, 10), shape);

    // The page scroll: a bitmap drawn onto itself one row up, rows as they were.
    TBitmap page = BlankBitmap(6, 8, 2.0);
    page.Canvas().Draw(0, 2, src);
    page.Canvas().Draw(0, -1, page);
    EXPECT_EQ(page.image().copy(0, 2, 12, 10), shape);

    // A transparent copy leaves the key out device pixel by device pixel.
    src.Transparent = true; // the key is the bottom-left pixel: white
    TBitmap keyed = BlankBitmap(6, 5, 2.0);
    keyed.Canvas().FillRect({0, 0, 6, 5});
    keyed.Canvas().Draw(0, 0, src);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(keyed.image().pixel(x, y), shape.pixel(x, y) == qRgb(255, 255, 255)
                                                     ? qRgb(255, 0, 0)
                                                     : shape.pixel(x, y));

    // A stretch within one ratio takes the nearest device pixel, as at ratio 1.
    TBitmap two = BlankBitmap(2, 1, 2.0);
    two.Canvas().SetPixel(1, 0, clBlack);
    TBitmap wide = BlankBitmap(4, 2, 2.0);
    wide.Canvas().StretchDraw({0, 0, 4, 2}, two);
    EXPECT_EQ(PictureRows(wide), (std::vector<std::string>{"..##", "..##"}));
    EXPECT_TRUE(pixelDoubled(wide));
}

TEST(TCanvasRatio, APictureOfRatioOneIsScaledSmoothlyWithItsKeyLeftOut) {
    // A loaded picture: a black column, then white.
    TBitmap picture = BlankBitmap(3, 2, 1.0);
    picture.Canvas().Brush.Color = clBlack;
    picture.Canvas().FillRect({0, 0, 1, 2});
    TBitmap dest = BlankBitmap(6, 4, 2.0);
    dest.Canvas().StretchDraw({0, 0, 6, 4}, picture);
    std::vector<int> greys;
    for (int x = 0; x < 12; ++x) {
        const QRgb p = dest.image().pixel(x, 4);
        if (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 10 && qRed(p) < 245)
            greys.push_back(qRed(p));
    }
    EXPECT_FALSE(greys.empty()) << "the edge between black and white is not blended";

    // Black, blue and a lime key column over red.
    picture.Canvas().Brush.Color = clBlue;
    picture.Canvas().FillRect({1, 0, 2, 2});
    picture.Canvas().Brush.Color = clLime;
    picture.Canvas().FillRect({2, 0, 3, 2});
    picture.Transparent = true;
    picture.SetTransparentColor(clLime);
    TBitmap over = BlankBitmap(3, 2, 2.0);
    over.Canvas().FillRect({0, 0, 3, 2}); // red
    over.Canvas().Draw(0, 0, picture);
    const QImage& image = over.image();
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(5, 3), qRgb(255, 0, 0)); // the key column lets the red through
    // Only black, blue, red and their blends: no key colour bleeds into the edges.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_LT(qGreen(image.pixel(x, y)), 8) << x << ", " << y;
}

TEST(TCanvasRatio, TextIsDrawnAtDeviceResolutionAndMeasuredInLogicalPixels) {
    TBitmap one = BlankBitmap(120, 30, 1.0), two = BlankBitmap(120, 30, 2.0);
    for (TBitmap* b : {&one, &two}) {
        b->Canvas().Font.Name = "DejaVu Sans";
        b->Canvas().Font.SetHeight(-20);
        b->Canvas().Brush.Color = clWhite;
        b->Canvas().TextOut(2, 2, QStringLiteral("Жук wave"));
    }
    EXPECT_EQ(two.Canvas().TextWidth(QStringLiteral("Жук wave")),
              one.Canvas().TextWidth(QStringLiteral("Жук wave")));
    EXPECT_EQ(two.Canvas().TextHeight(QStringLiteral("Жук")),
              one.Canvas().TextHeight(QStringLiteral("Жук")));
    EXPECT_FALSE(pixelDoubled(two));
    // The same text in the same place: the ink's logical extent matches.
    auto inkBox = [](const TBitmap& b) {
        QRect box;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if (b.Canvas().Pixel(x, y) != clWhite) box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect a = inkBox(one), b = inkBox(two);
    EXPECT_NEAR(a.left(), b.left(), 1);
    EXPECT_NEAR(a.right(), b.right(), 1);
    EXPECT_NEAR(a.top(), b.top(), 1);
    EXPECT_NEAR(a.bottom(), b.bottom(), 1);
}
