#include "indicator/BukGeometry.h"

#include <algorithm>

namespace buk {

TColor EdgeColorFor(TColor fill) {
    const std::uint32_t f = static_cast<std::uint32_t>(fill);
    const std::uint32_t red = ((f >> 16) + 128) & 0xFF;
    const std::uint32_t green = (((f >> 8) & 0xFF) + 128) & 0xFF;
    const std::uint32_t blue = ((f & 0xFF) + 128) & 0xFF;
    return static_cast<TColor>((red | (green << 8) | (blue << 16)) + (f >> 24));
}

Layout LayoutFor(std::int64_t total, std::int32_t pageStep, int width, int height) {
    std::int64_t n = pageStep > 0 ? total / pageStep : 1;
    if (n <= 0) n = 1;
    if (n > height / 3) n = height / 3;
    if (static_cast<double>(n) > width * 5.0 / 24.0)
        n = static_cast<std::int64_t>(width * 5.0 / 24.0);
    Layout layout;
    layout.Sheets = static_cast<int>(n);
    layout.SheetHeight = height - layout.Sheets;
    layout.SpineLeft = (width - layout.Sheets) / 2;
    layout.SpineRight = layout.SpineLeft + layout.Sheets;
    return layout;
}

int LeftSheets(std::int64_t position, std::int64_t total, int sheets) {
    // 10000 * position would overflow for positions beyond 9.2e14; the quotient never
    // exceeds 10000, so compute it in 128 bits.
    const auto m = static_cast<std::int64_t>(static_cast<__int128>(position) * 10000 / total);
    return static_cast<int>(sheets * (m * 0.0001));
}

Press PressAt(int x, int y, std::int64_t position, std::int64_t total, std::int32_t pageStep,
              const Layout& layout, int boundary, int width, int height) {
    const int n = layout.Sheets, L = layout.SpineLeft, XR = layout.SpineRight;
    // After a start or end picture the marker lies outside the spine: a press is judged as
    // if the sheets were split in the middle.
    if (boundary < L || boundary > XR) boundary = (L + XR) / 2;
    const std::int64_t a = boundary - L, b = XR - boundary;
    const std::int64_t ka = static_cast<std::int64_t>(1.5708 * a);
    const std::int64_t kb = static_cast<std::int64_t>(1.5708 * b);
    // Products in 128 bits: a press far below the picture must not overflow.
    using Wide = __int128;
    const Wide X = x, Y = y, W = width, H = height, T = total;
    Wide p = position;
    Press press;
    if (x <= boundary) {
        if (p <= 0 && x < XR) {
            press.Stays = true;
        } else if (Y > n - a) {
            press.Flipped = true;
            if (X < ka) {
                p = X * p / ka;
            } else if (Y >= H - a && x < L) {
                // An empty stack's corner stands for the start.
                p = a > 0 ? (H - Y) * p / a : 0;
            } else {
                p -= pageStep;
            }
        }
    } else {
        if (p >= T && x > L) {
            press.Stays = true;
        } else if (Y > n - b) {
            press.Flipped = true;
            if (X > W - kb) {
                p = T - (W - X) * (T - p) / kb;
            } else if (Y >= H - b && x > XR) {
                p = b > 0 ? T - (H - Y) * (T - p) / b : T;
            } else {
                p += pageStep;
            }
        }
    }
    if (p > T) p = T;
    if (p < 0) p = 0;
    press.Position = static_cast<std::int64_t>(p);
    return press;
}

} // namespace buk
