#pragma once

#include "platform/TColor.h"
#include "platform/TFont.h"

#include <QImage>
#include <QString>
#include <string_view>

class TBitmap;

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
};

enum TBrushStyle { bsSolid, bsClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// A drawing surface over a QImage (RGB32) with the rules of the Windows GDI, so that
// geometry written for it gives the same pixels:
// - Rectangle, Ellipse and Pie take a bounding box (l, t, r, b) covering columns l..r-1 and
//   rows t..b-1; swapped corners are put in order. The pen outlines the shape inside the
//   box (Width pixels thick), the brush fills the rest unless its style is bsClear.
// - FillRect fills the same area with the brush and no outline; a box whose right <= left
//   or bottom <= top fills nothing.
// - LineTo draws a line from the pen position (Bresenham) that stops one pixel short of the
//   end point, which becomes the new pen position.
// - Pie is the part of the ellipse from the direction of (x3, y3) counter-clockwise to the
//   direction of (x4, y4), directions taken from the box's centre; equal directions give
//   the whole ellipse.
// Pixels outside the image are clipped. The canvas never owns its image.
//
// Coordinates are logical pixels. On an image with a device pixel ratio r (see TBitmap and
// PixelRatio.h) every logical pixel is a block of device pixels: fills, rectangles and
// single pixels cover whole blocks; ellipses, pies and lines follow their curve at device
// resolution with a pen r times as wide; text is drawn by Qt at the device resolution.
// Pixel reads the top-left device pixel of the block, SetPixel paints the whole block.
// Draw, StretchDraw and CopyRect copy device pixels between images of the same ratio
// (nearest pixel when scaled, as at ratio 1) and scale a picture of another ratio smoothly,
// its transparent pixels left out (blended at their edges). At ratio 1 every result is
// the same as without ratios.
class TCanvas {
public:
    explicit TCanvas(QImage* image = nullptr) : image_(image) {}

    TPen Pen;
    TBrush Brush;
    TFont Font;

    void Rectangle(int l, int t, int r, int b);
    void FillRect(const TRect& rect);
    void Ellipse(int l, int t, int r, int b);
    void Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    int PenX() const { return penX_; }
    int PenY() const { return penY_; }

    // Text with its top-left corner at (x, y): the text's box (TextWidth x TextHeight) is
    // first filled with the brush unless its style is bsClear. The 1251 overload is for the
    // system's own strings.
    void TextOut(int x, int y, const QString& text);
    void TextOut(int x, int y, std::string_view cp1251);
    int TextWidth(const QString& text) const;
    int TextWidth(std::string_view cp1251) const;
    int TextHeight(const QString& text) const;
    int TextHeight(std::string_view cp1251) const;

    // The colour of a pixel, or -1 (CLR_INVALID) outside the image.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    // The bitmap with its top-left corner at (x, y), leaving pixels of its transparent
    // colour out when it is Transparent. Drawing a bitmap onto its own canvas works.
    void Draw(int x, int y, const TBitmap& bitmap);
    // The bitmap scaled (nearest pixel) into rect, transparency as for Draw.
    void StretchDraw(const TRect& rect, const TBitmap& bitmap);
    // The source area of canvas scaled (nearest pixel) into dest; canvas may be this one.
    void CopyRect(const TRect& dest, const TCanvas& canvas, const TRect& source);

    QImage* image() const { return image_; }
    // The device pixel ratio of the image (1 without one).
    double Ratio() const;
    void setImage(QImage* image) { image_ = image; }

private:
    template <typename Inside>
    void paintShape(int l, int t, int r, int b, Inside inside);
    void copyRows(const TRect& dest, const QImage& src, const TRect& source);
    void blit(const TRect& dest, const QImage& src, const TRect& source, bool keyed, TColor key);
    // dest and source in device pixels of their images.
    void blitDevice(const TRect& dest, const QImage& src, const TRect& source, bool keyed,
                    TColor key);
    void blitSmooth(const TRect& dest, const QImage& src, const TRect& source, bool keyed,
                    TColor key);
    void plotDevice(int x, int y, TColor color);
    void penDot(int x, int y, int size, int from);

    QImage* image_;
    int penX_ = 0, penY_ = 0;
};
