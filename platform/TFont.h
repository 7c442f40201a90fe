#pragma once

#include "platform/TColor.h"

#include <QFont>
#include <string>

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font given the Windows way. Height < 0 is the character height in pixels, Height > 0
// the cell height (character height plus internal leading), 0 the default size. Size is
// the same value in points at 96 dpi (18 pt = 24 px): setting one changes the other.
// Name is UTF-8; a face the machine lacks ("MS Sans Serif") falls back through fontconfig
// to a sans-serif face.
class TFont {
public:
    std::string Name = "MS Sans Serif";
    TColor Color = clBlack;
    unsigned Style = 0; // TFontStyle bits
    // Kept so that stored fonts round-trip; the character set does not change drawing here
    // (text is converted to Unicode before it is drawn).
    int Charset = 1;
    int Pitch = 0; // 0 default, 1 variable, 2 fixed

    int Height() const { return height_; }
    void SetHeight(int height) { height_ = height; }
    int Size() const;
    void SetSize(int points);

    bool Bold() const { return Style & fsBold; }
    bool Italic() const { return Style & fsItalic; }
    bool Underline() const { return Style & fsUnderline; }
    bool StrikeOut() const { return Style & fsStrikeOut; }

    // The one place where a font becomes a Qt font; sizes are in pixels.
    QFont toQFont() const;

    bool operator==(const TFont&) const = default;

private:
    int height_ = -11; // 8 pt
};
