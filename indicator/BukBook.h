#pragma once

#include "indicator/BukGeometry.h"
#include "platform/TBitmap.h"

#include <cstdint>

// The state and the picture of the position indicator, without a window: the open book
// with the sheets read stacked on the left, those to read on the right and a marker at the
// current place. Relayout, Redraw and Press return true when the control must show
// BookBitmap anew; false means it keeps showing its previous picture.
class BukBook {
public:
    BukBook();

    TColor EdgeColor = 0;
    TColor FillColor = clYellow;
    std::int64_t Total = 0;
    std::int64_t Position = 0;
    std::int32_t PageStep = 0;
    int Sheets = 0;
    int SheetHeight = 0;
    int SpineLeft = 0;
    int SpineRight = 0;
    int Boundary = 0;
    TBitmap BookBitmap;
    bool Flipped = false;

    int Width() const { return BookBitmap.Width(); }
    int Height() const { return BookBitmap.Height(); }

    void SetColor(TColor color);
    // The picture's device pixel ratio: it is drawn again at the new one, same geometry.
    void SetDevicePixelRatio(double ratio);
    bool SetPictureHeight(int h);
    bool SetPictureWidth(int w);
    bool SetTotal(std::int64_t chars);
    bool SetPosition(std::int64_t chars);
    bool SetPageStep(std::int32_t chars);

    bool Relayout();
    bool Redraw();
    // A mouse press at (x, y) in picture coordinates (y may lie below the picture).
    bool Press(int x, int y);

private:
    void drawStart();
    void drawEnd();
    void drawBetween(int left);

    // The in-between picture last drawn still matches the geometry; a relayout may move
    // the spine so that an old marker place means a different split.
    bool splitDrawn_ = false;
};
