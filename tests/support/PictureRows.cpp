/*
 * Lets canvas tests compare drawings as text, from a prepared sheet to one string per pixel row,
 * top row first.
 */
#include "tests/support/PictureRows.h"

#include "platform/TCanvas.h"

namespace testsupport {

TBitmap BlankBitmap(int w, int h, double ratio) {
    TBitmap bmp;
    bmp.SetDevicePixelRatio(ratio);
    bmp.SetSize(w, h);
    // The fill uses the current brush, so white must be set first and red only after clearing.
    bmp.Canvas().Brush.Color = clWhite;
    bmp.Canvas().FillRect({0, 0, w, h});
    bmp.Canvas().Pen.Color = clBlack;
    bmp.Canvas().Brush.Color = clRed;
    return bmp;
}

// A 3 x 2 sheet with one black pixel at (1, 0) gives ".#." and "...".
std::vector<std::string> PictureRows(const TBitmap& bmp) {
    std::vector<std::string> out;
    for (int y = 0; y < bmp.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bmp.Width(); ++x) {
            switch (bmp.Canvas().Pixel(x, y)) {
            case clWhite:
                row += '.';
                break;
            case clBlack:
                row += '#';
                break;
            case clRed:
                row += 'r';
                break;
            case clLime:
                row += 'g';
                break;
            default:
                row += '?';
            }
        }
        out.push_back(row);
    }
    return out;
}

} // namespace testsupport
