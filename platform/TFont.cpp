#include "platform/TFont.h"

#include <QFontMetrics>
#include <cmath>

namespace {

constexpr int kPixelsPerInch = 96;
constexpr int kDefaultPixels = 11;

// Windows MulDiv: a * b / c rounded half away from zero.
int mulDiv(int a, int b, int c) {
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

} // namespace

int TFont::Size() const {
    return -mulDiv(height_, 72, kPixelsPerInch);
}

void TFont::SetSize(int points) {
    height_ = -mulDiv(points, kPixelsPerInch, 72);
}

QFont TFont::toQFont() const {
    QFont font(QString::fromUtf8(Name.c_str()));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(Bold());
    font.setItalic(Italic());
    font.setUnderline(Underline());
    font.setStrikeOut(StrikeOut());
    if (Pitch == 2) font.setFixedPitch(true);
    if (height_ < 0) {
        font.setPixelSize(-height_);
    } else if (height_ == 0) {
        font.setPixelSize(kDefaultPixels);
    } else {
        // A cell height: scale the character height so that ascent + descent fits it.
        const int probe = 100;
        font.setPixelSize(probe);
        const int cell = QFontMetrics(font).height();
        font.setPixelSize(std::max(1, cell > 0 ? height_ * probe / cell : height_));
    }
    return font;
}
