#include "platform/TCanvas.h"

#include "platform/Cp1251.h"
#include "platform/PixelRatio.h"
#include "platform/TBitmap.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

void order(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

double ratioOf(const QImage& image) {
    return image.devicePixelRatio();
}

// A logical rectangle in device pixels of an image at `ratio`.
TRect toDevice(const TRect& r, double ratio) {
    return {pixelratio::ToDevice(r.Left, ratio), pixelratio::ToDevice(r.Top, ratio),
            pixelratio::ToDevice(r.Right, ratio), pixelratio::ToDevice(r.Bottom, ratio)};
}

} // namespace

double TCanvas::Ratio() const {
    return image_ ? ratioOf(*image_) : 1.0;
}

void TCanvas::plotDevice(int x, int y, TColor color) {
    if (!image_ || x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
    reinterpret_cast<QRgb*>(image_->scanLine(y))[x] = toRgb32(color);
}

TColor TCanvas::Pixel(int x, int y) const {
    if (!image_ || x < 0 || y < 0) return -1;
    const double r = ratioOf(*image_);
    x = pixelratio::ToDevice(x, r);
    y = pixelratio::ToDevice(y, r);
    if (x >= image_->width() || y >= image_->height()) return -1;
    return fromRgb32(reinterpret_cast<const QRgb*>(image_->constScanLine(y))[x]);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    if (!image_) return;
    if (ratioOf(*image_) == 1.0) {
        plotDevice(x, y, color);
        return;
    }
    const TColor brush = Brush.Color;
    Brush.Color = color;
    FillRect({x, y, x + 1, y + 1});
    Brush.Color = brush;
}

void TCanvas::FillRect(const TRect& logical) {
    if (!image_ || logical.Right <= logical.Left || logical.Bottom <= logical.Top) return;
    const TRect rect = toDevice(logical, ratioOf(*image_));
    const int l = std::max(rect.Left, 0), t = std::max(rect.Top, 0);
    const int r = std::min(rect.Right, image_->width());
    const int b = std::min(rect.Bottom, image_->height());
    if (r <= l || b <= t) return;
    const QRgb rgb = toRgb32(Brush.Color);
    for (int y = t; y < b; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image_->scanLine(y));
        std::fill(line + l, line + r, rgb);
    }
}

void TCanvas::Rectangle(int l, int t, int r, int b) {
    order(l, r);
    order(t, b);
    if (r == l || b == t) return;
    const int w = std::max(Pen.Width, 1);
    if (Brush.Style != bsClear) FillRect({l + w, t + w, r - w, b - w});
    const TColor brush = Brush.Color;
    Brush.Color = Pen.Color;
    FillRect({l, t, r, std::min(t + w, b)});
    FillRect({l, std::max(b - w, t), r, b});
    FillRect({l, t, std::min(l + w, r), b});
    FillRect({std::max(r - w, l), t, r, b});
    Brush.Color = brush;
}

// Paints the device pixels of the box whose centres, in logical coordinates, satisfy
// inside(x, y): those within the pen's width of a pixel outside (4-neighbours for a 1-pixel
// pen) take the pen colour, the others the brush. At ratio 1 a pixel's centre is
// (x + 0.5, y + 0.5); at a higher ratio the shape's curve is followed at device resolution.
template <typename Inside>
void TCanvas::paintShape(int l, int t, int r, int b, Inside inside) {
    order(l, r);
    order(t, b);
    if (!image_ || r == l || b == t) return;
    const double ratio = ratioOf(*image_);
    const int w = std::max(pixelratio::ToDevice(std::max(Pen.Width, 1), ratio), 1);
    l = pixelratio::ToDevice(l, ratio);
    t = pixelratio::ToDevice(t, ratio);
    r = pixelratio::ToDevice(r, ratio);
    b = pixelratio::ToDevice(b, ratio);
    auto centreIn = [&](int x, int y) { return inside((x + 0.5) / ratio, (y + 0.5) / ratio); };
    auto in = [&](int x, int y) { return x >= l && x < r && y >= t && y < b && centreIn(x, y); };
    auto nearOutside = [&](int x, int y) {
        for (int d = 1; d <= w; ++d) {
            if (!in(x - d, y) || !in(x + d, y) || !in(x, y - d) || !in(x, y + d)) return true;
        }
        for (int dy = -(w - 1); dy <= w - 1; ++dy) {
            for (int dx = -(w - 1); dx <= w - 1; ++dx) {
                if (!in(x + dx, y + dy)) return true;
            }
        }
        return false;
    };
    const int x0 = std::max(l, 0), x1 = std::min(r, image_->width());
    const int y0 = std::max(t, 0), y1 = std::min(b, image_->height());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!centreIn(x, y)) continue;
            if (nearOutside(x, y))
                plotDevice(x, y, Pen.Color);
            else if (Brush.Style != bsClear)
                plotDevice(x, y, Brush.Color);
        }
    }
}

void TCanvas::Ellipse(int l, int t, int r, int b) {
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    const double rx = std::abs(r - l) / 2.0, ry = std::abs(b - t) / 2.0;
    paintShape(l, t, r, b, [=](double x, double y) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    });
}

void TCanvas::Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
    constexpr double kTurn = 2 * std::numbers::pi;
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    const double rx = std::abs(r - l) / 2.0, ry = std::abs(b - t) / 2.0;
    // Angles grow counter-clockwise on the screen (y points down).
    const double start = std::atan2(cy - y3, x3 - cx);
    const double span = std::fmod(std::atan2(cy - y4, x4 - cx) - start + 2 * kTurn, kTurn);
    paintShape(l, t, r, b, [=](double x, double y) {
        const double px = x - cx, py = y - cy;
        const double dx = px / rx, dy = py / ry;
        if (dx * dx + dy * dy > 1.0) return false;
        if (span == 0) return true;
        return std::fmod(std::atan2(-py, px) - start + 2 * kTurn, kTurn) <= span;
    });
}

void TCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

// A pen dot at device (x, y): the pen's width square, placed so that a 1-pixel pen covers
// the logical pixel whose corner is (x, y).
void TCanvas::penDot(int x, int y, int size, int from) {
    for (int dy = from; dy < from + size; ++dy) {
        for (int dx = from; dx < from + size; ++dx)
            plotDevice(x + dx, y + dy, Pen.Color);
    }
}

// Bresenham between the device corners of the two logical pixels; the line stops before the
// end point's logical pixel, as it stops one pixel short at ratio 1.
void TCanvas::LineTo(int x1, int y1) {
    const double ratio = image_ ? ratioOf(*image_) : 1.0;
    if (ratio != 1.0 && (x1 == penX_ || y1 == penY_) && (x1 != penX_ || y1 != penY_)) {
        // Level and upright lines cover whole logical pixels, at any ratio: the pen's
        // squares along the pixels from the pen position up to the end point's.
        const int w = std::max(Pen.Width, 1), from = -(w - 1) / 2;
        const int sx = x1 > penX_ ? 1 : x1 < penX_ ? -1 : 0;
        const int sy = y1 > penY_ ? 1 : y1 < penY_ ? -1 : 0;
        const int lx = std::min(penX_, x1 - sx), hx = std::max(penX_, x1 - sx);
        const int ly = std::min(penY_, y1 - sy), hy = std::max(penY_, y1 - sy);
        const TColor brush = Brush.Color;
        Brush.Color = Pen.Color;
        FillRect({lx + from, ly + from, hx + from + w, hy + from + w});
        Brush.Color = brush;
        MoveTo(x1, y1);
        return;
    }
    const int block = std::max(pixelratio::ToDevice(1, ratio), 1);
    const int size = std::max(pixelratio::ToDevice(std::max(Pen.Width, 1), ratio), 1);
    const int from = -(size - block) / 2;
    const std::int64_t ex = pixelratio::ToDevice(x1, ratio), ey = pixelratio::ToDevice(y1, ratio);
    std::int64_t x = pixelratio::ToDevice(penX_, ratio), y = pixelratio::ToDevice(penY_, ratio);
    const std::int64_t dx = std::abs(ex - x), dy = -std::abs(ey - y);
    const int sx = x < ex ? 1 : -1, sy = y < ey ? 1 : -1;
    std::int64_t err = dx + dy;
    while (std::max(std::abs(ex - x), std::abs(ey - y)) >= block) {
        penDot(static_cast<int>(x), static_cast<int>(y), size, from);
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    MoveTo(x1, y1);
}

int TCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(Font.toQFont(), image_).horizontalAdvance(text);
}

int TCanvas::TextWidth(std::string_view cp1251) const {
    return TextWidth(cp1251::toQString(cp1251));
}

int TCanvas::TextHeight(const QString&) const {
    return QFontMetrics(Font.toQFont(), image_).height();
}

int TCanvas::TextHeight(std::string_view cp1251) const {
    return TextHeight(cp1251::toQString(cp1251));
}

void TCanvas::TextOut(int x, int y, const QString& text) {
    if (!image_ || image_->isNull()) return;
    const QFont font = Font.toQFont();
    const QFontMetrics metrics(font, image_);
    if (Brush.Style != bsClear)
        FillRect({x, y, x + metrics.horizontalAdvance(text), y + metrics.height()});
    QPainter painter(image_);
    painter.setFont(font);
    painter.setPen(toQColor(Font.Color));
    painter.drawText(x, y + metrics.ascent(), text);
}

void TCanvas::TextOut(int x, int y, std::string_view cp1251) {
    TextOut(x, y, cp1251::toQString(cp1251));
}

// Logical rectangles become device rectangles of each image. Equal ratios copy device
// pixels (nearest pixel when scaled, as at ratio 1); a picture of another ratio (a loaded
// picture on a high-density bitmap) is scaled smoothly, its keyed pixels left out.
void TCanvas::blit(const TRect& dest, const QImage& src, const TRect& source, bool keyed,
                   TColor key) {
    if (!image_ || src.isNull()) return;
    const double destRatio = ratioOf(*image_), srcRatio = ratioOf(src);
    if (destRatio == 1.0 && srcRatio == 1.0) {
        blitDevice(dest, src, source, keyed, key);
        return;
    }
    const TRect d = toDevice(dest, destRatio), s = toDevice(source, srcRatio);
    if (srcRatio == destRatio || (d.Width() == s.Width() && d.Height() == s.Height())) {
        blitDevice(d, src, s, keyed, key);
        return;
    }
    blitSmooth(d, src, s, keyed, key);
}

void TCanvas::blitDevice(const TRect& dest, const QImage& src, const TRect& source, bool keyed,
                         TColor key) {
    const int dw = dest.Width(), dh = dest.Height(), sw = source.Width(), sh = source.Height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    if (!keyed && sw == dw && sh == dh && src.format() == QImage::Format_RGB32 &&
        image_->format() == QImage::Format_RGB32) {
        copyRows(dest, src, source);
        return;
    }
    // Reading and writing the same pixels: take the source as it was before the call.
    const QImage copy = (&src == image_) ? src.copy() : QImage();
    const QImage& from = copy.isNull() ? src : copy;
    const QRgb keyRgb = toRgb32(key);
    const int x0 = std::max(dest.Left, 0), x1 = std::min(dest.Right, image_->width());
    const int y0 = std::max(dest.Top, 0), y1 = std::min(dest.Bottom, image_->height());
    for (int y = y0; y < y1; ++y) {
        // The source pixel under the centre of the destination pixel.
        const std::int64_t sy = source.Top + (2 * std::int64_t{y - dest.Top} + 1) * sh / (2 * dh);
        if (sy < 0 || sy >= from.height()) continue;
        const QRgb* in = reinterpret_cast<const QRgb*>(from.constScanLine(static_cast<int>(sy)));
        QRgb* out = reinterpret_cast<QRgb*>(image_->scanLine(y));
        if (sw == dw) {
            // Unscaled, the common case of a plain copy: the source column is the
            // destination column shifted, which spares a division per pixel.
            const std::int64_t shift = std::int64_t{source.Left} - dest.Left;
            const int xa = static_cast<int>(std::max<std::int64_t>(x0, -shift));
            const int xb = static_cast<int>(std::min<std::int64_t>(x1, from.width() - shift));
            for (int x = xa; x < xb; ++x) {
                const QRgb rgb = in[x + shift] | 0xFF000000u;
                if (keyed && rgb == keyRgb) continue;
                out[x] = rgb;
            }
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            const std::int64_t sx =
                source.Left + (2 * std::int64_t{x - dest.Left} + 1) * sw / (2 * dw);
            if (sx < 0 || sx >= from.width()) continue;
            const QRgb rgb = in[sx] | 0xFF000000u;
            if (keyed && rgb == keyRgb) continue;
            out[x] = rgb;
        }
    }
}

void TCanvas::blitSmooth(const TRect& dest, const QImage& src, const TRect& source, bool keyed,
                         TColor key) {
    if (dest.Width() <= 0 || dest.Height() <= 0 || source.Width() <= 0 || source.Height() <= 0)
        return;
    // The source area, with pixels outside the source left clear.
    QImage part(source.Width(), source.Height(), QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::transparent);
    const QRgb keyRgb = toRgb32(key);
    for (int y = 0; y < part.height(); ++y) {
        const int sy = source.Top + y;
        if (sy < 0 || sy >= src.height()) continue;
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        QRgb* out = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            const int sx = source.Left + x;
            if (sx < 0 || sx >= src.width()) continue;
            const QRgb rgb = in[sx] | 0xFF000000u;
            out[x] = keyed && rgb == keyRgb ? 0 : rgb;
        }
    }
    const QImage scaled =
        part.scaled(dest.Width(), dest.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int x0 = std::max(dest.Left, 0), x1 = std::min(dest.Right, image_->width());
    const int y0 = std::max(dest.Top, 0), y1 = std::min(dest.Bottom, image_->height());
    for (int y = y0; y < y1; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(scaled.constScanLine(y - dest.Top));
        QRgb* out = reinterpret_cast<QRgb*>(image_->scanLine(y));
        for (int x = x0; x < x1; ++x) {
            const QRgb p = in[x - dest.Left];
            const int a = qAlpha(p);
            if (a == 0) continue;
            if (a == 255) {
                out[x] = p;
                continue;
            }
            // Premultiplied source over the opaque destination.
            const QRgb q = out[x];
            auto mix = [a](int s, int d) { return s + (d * (255 - a) + 127) / 255; };
            out[x] =
                qRgb(mix(qRed(p), qRed(q)), mix(qGreen(p), qGreen(q)), mix(qBlue(p), qBlue(q)));
        }
    }
}

// An unscaled, unkeyed copy between two RGB32 images: whole row segments are moved at
// once. Rows are visited in the order that reads every source row before it is written, so
// a bitmap drawn onto itself needs no copy of the source (the page scroll does this each
// beat).
void TCanvas::copyRows(const TRect& dest, const QImage& src, const TRect& source) {
    const int dx = dest.Left - source.Left, dy = dest.Top - source.Top;
    // The source rectangle clipped to both images, expressed in source coordinates.
    const int l = std::max({source.Left, 0, -dx});
    const int r = std::min({source.Right, src.width(), image_->width() - dx});
    const int t = std::max({source.Top, 0, -dy});
    const int b = std::min({source.Bottom, src.height(), image_->height() - dy});
    if (r <= l || b <= t) return;
    const size_t bytes = size_t(r - l) * sizeof(QRgb);
    auto row = [&](int sy) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy)) + l;
        QRgb* out = reinterpret_cast<QRgb*>(image_->scanLine(sy + dy)) + l + dx;
        std::memmove(out, in, bytes);
    };
    const bool sameImage = &src == image_ || src.constBits() == image_->constBits();
    if (sameImage && dy > 0) {
        for (int sy = b - 1; sy >= t; --sy)
            row(sy);
    } else {
        for (int sy = t; sy < b; ++sy)
            row(sy);
    }
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    const int w = bitmap.Width(), h = bitmap.Height();
    blit({x, y, x + w, y + h}, bitmap.image(), {0, 0, w, h}, bitmap.Transparent,
         bitmap.TransparentColor());
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& bitmap) {
    blit(rect, bitmap.image(), {0, 0, bitmap.Width(), bitmap.Height()}, bitmap.Transparent,
         bitmap.TransparentColor());
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& canvas, const TRect& source) {
    if (!canvas.image_) return;
    blit(dest, *canvas.image_, source, false, clBlack);
}
