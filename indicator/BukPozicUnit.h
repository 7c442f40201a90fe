#pragma once

#include "indicator/BukBook.h"
#include "platform/TImage.h"

#include <cstdint>

// The book-like position control: shows how far the reader is in the document and turns
// pages on a press (left half back, right half forward, the stacks' edges jump). The owner
// keeps it informed (SetTotal, SetPosition, SetPageStep) and reads Position and Flipped in
// its OnClick handler, which runs after the press has moved the position.
class TBukPozic : public TImage {
    Q_OBJECT
public:
    explicit TBukPozic(QWidget* owner = nullptr);

    TColor EdgeColor() const { return book_.EdgeColor; }
    TColor FillColor() const { return book_.FillColor; }
    std::int64_t Total() const { return book_.Total; }
    std::int64_t Position() const { return book_.Position; }
    std::int32_t PageStep() const { return book_.PageStep; }
    int Sheets() const { return book_.Sheets; }
    int SheetHeight() const { return book_.SheetHeight; }
    int SpineLeft() const { return book_.SpineLeft; }
    int SpineRight() const { return book_.SpineRight; }
    int Boundary() const { return book_.Boundary; }
    bool Flipped() const { return book_.Flipped; }
    const TBitmap& BookBitmap() const { return book_.BookBitmap; }

    void SetColor(TColor color);
    // The book is drawn at the device pixel ratio of the screen the control is on; it
    // follows the control to a screen of another ratio.
    void SetDevicePixelRatio(double ratio);
    void SetPictureHeight(int h);
    void SetPictureWidth(int w);
    void SetTotal(std::int64_t chars);
    void SetPosition(std::int64_t chars);
    void SetPageStep(std::int32_t chars);
    void Relayout();
    void Redraw();

    // The mouse-press handler; the button is not examined.
    void BukClick(Qt::MouseButton button, int x, int y);

private:
    void show(bool changed);
    void describe();

    BukBook book_;
};
