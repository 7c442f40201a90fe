#pragma once

#include "platform/TColor.h"

#include <cstdint>

// The arithmetic of the book-like position indicator, free of any drawing: how many sheets
// a document gets, where the spine lies, and where a press on the book moves the position.
namespace buk {

// The outline colour for a fill colour: red and blue bytes exchange places and every byte
// gains 128 (modulo 256); the fill's top byte is added to the whole value.
TColor EdgeColorFor(TColor fill);

// Default characters per page click when none is known.
constexpr std::int32_t kDefaultPageStep = 400;

// The sheet geometry of a W x H picture. Sheets n (one pixel of stack thickness each),
// SheetHeight D = H - n, SpineLeft L = (W - n) div 2, SpineRight XR = L + n.
struct Layout {
    int Sheets = 0;
    int SheetHeight = 0;
    int SpineLeft = 0;
    int SpineRight = 0;
};

// One sheet per page step of the document, at least 1, at most H div 3 and W * 5/24.
// pageStep must be positive.
Layout LayoutFor(std::int64_t total, std::int32_t pageStep, int width, int height);

// Sheets left of the spine for a position strictly between 0 and total.
int LeftSheets(std::int64_t position, std::int64_t total, int sheets);

// The result of a press on the book.
struct Press {
    std::int64_t Position = 0; // the new position, 0..total
    bool Flipped = false;      // the press landed in a region that changes the position
    bool Stays = false;        // at the start or end already: only a redraw
};

// A press at (x, y) on a width x height picture laid out as layout, whose place marker was
// last drawn at boundary (outside L..XR after a start or end picture).
Press PressAt(int x, int y, std::int64_t position, std::int64_t total, std::int32_t pageStep,
              const Layout& layout, int boundary, int width, int height);

} // namespace buk
