#include "platform/TCanvas.h"

#include "platform/Cp1251.h"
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

} // namespace

void TCanvas::plot(int x, int y, TColor color) {
    if (!image_ || x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
    reinterpret_cast<QRgb*>(image_->scanLine(y))[x] = toRgb32(color);
}

TColor TCanvas::Pixel(int x, int y) const {
    if (!image_ || x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return -1;
    return fromRgb32(reinterpret_cast<const QRgb*>(image_->constScanLine(y))[x]);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    plot(x, y, color);
}

void TCanvas::FillRect(const TRect& rect) {
    if (!image_ || rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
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

// Paints the pixels of the box for which inside(x, y) holds: those within Pen.Width of a
// pixel outside (4-neighbours for a 1-pixel pen) take the pen colour, the others the brush.
template <typename Inside>
void TCanvas::paintShape(int l, int t, int r, int b, Inside inside) {
    order(l, r);
    order(t, b);
    if (!image_ || r == l || b == t) return;
    const int w = std::max(Pen.Width, 1);
    auto in = [&](int x, int y) { return x >= l && x < r && y >= t && y < b && inside(x, y); };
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
            if (!inside(x, y)) continue;
            if (nearOutside(x, y))
                plot(x, y, Pen.Color);
            else if (Brush.Style != bsClear)
                plot(x, y, Brush.Color);
        }
    }
}

void TCanvas::Ellipse(int l, int t, int r, int b) {
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    const double rx = std::abs(r - l) / 2.0, ry = std::abs(b - t) / 2.0;
    paintShape(l, t, r, b, [=](int x, int y) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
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
    paintShape(l, t, r, b, [=](int x, int y) {
        const double px = x + 0.5 - cx, py = y + 0.5 - cy;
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

void TCanvas::penDot(int x, int y) {
    const int w = std::max(Pen.Width, 1);
    const int from = -(w - 1) / 2;
    for (int dy = from; dy < from + w; ++dy) {
        for (int dx = from; dx < from + w; ++dx)
            plot(x + dx, y + dy, Pen.Color);
    }
}

void TCanvas::LineTo(int x1, int y1) {
    std::int64_t x = penX_, y = penY_;
    const std::int64_t dx = std::abs(std::int64_t{x1} - x), dy = -std::abs(std::int64_t{y1} - y);
    const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
    std::int64_t err = dx + dy;
    while (x != x1 || y != y1) {
        penDot(static_cast<int>(x), static_cast<int>(y));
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

void TCanvas::blit(const TRect& dest, const QImage& src, const TRect& source, bool keyed,
                   TColor key) {
    if (!image_ || src.isNull()) return;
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
