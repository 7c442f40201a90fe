/*
 * Passes changes of size, document and position, and mouse presses, to book_, which reports
 * whether its bitmap changed. show() then hands a changed bitmap to the image control and
 * refreshes the screen-reader text either way. Colour and pixel ratio changes set the picture
 * directly, since the text does not depend on them.
 */
#include "indicator/BukPozicUnit.h"

#include "platform/PixelRatioWatch.h"

#include <algorithm>

TBukPozic::TBukPozic(QWidget* owner) : TImage(owner) {
    SetHint(QStringLiteral("Перилистывания сраниц и индикация положения в тексте"));
    SetCursor(Qt::PointingHandCursor);
    SetColor(clYellow);
    OnMouseDown = [this](Qt::MouseButton button, int x, int y) { BukClick(button, x, y); };
    setAccessibleName(QString::fromUtf8("Позиция в тексте"));
    describe();
    auto* watch = new PixelRatioWatch(this, [this](double ratio) { SetDevicePixelRatio(ratio); });
    SetDevicePixelRatio(watch->Ratio());
}

void TBukPozic::SetDevicePixelRatio(double ratio) {
    // A repeated report of the same ratio costs no redraw.
    if (ratio == book_.BookBitmap.DevicePixelRatio()) return;
    book_.SetDevicePixelRatio(ratio);
    SetPicture(book_.BookBitmap);
}

void TBukPozic::show(bool changed) {
    // The flag governs only the picture: a move from 500 to 501 of 1000 characters alters the text
    // even if the drawing stays the same.
    if (changed) SetPicture(book_.BookBitmap);
    describe();
}

// What a screen reader tells of the indicator: how far the reader is in the document.
void TBukPozic::describe() {
    QString text;
    if (book_.Total <= 0) {
        text = QString::fromUtf8("Документ не открыт");
    } else {
        // Total is positive here, so the clamp range is valid and the division below never meets
        // zero.
        const std::int64_t position = std::clamp<std::int64_t>(book_.Position, 0, book_.Total);
        // The percentage rounds down: 999 of 1000 characters gives 99, and 100 appears only at the
        // end.
        text = QString::fromUtf8("Прочитано %1 % (%2 из %3 символов). Щелчок листает страницы")
                   .arg(position * 100 / book_.Total)
                   .arg(position)
                   .arg(book_.Total);
    }
    if (text != accessibleDescription()) setAccessibleDescription(text);
}

void TBukPozic::SetColor(TColor color) {
    book_.SetColor(color);
    SetPicture(book_.BookBitmap);
}

void TBukPozic::SetPictureHeight(int h) {
    show(book_.SetPictureHeight(h));
}

void TBukPozic::SetPictureWidth(int w) {
    show(book_.SetPictureWidth(w));
}

void TBukPozic::SetTotal(std::int64_t chars) {
    show(book_.SetTotal(chars));
}

void TBukPozic::SetPosition(std::int64_t chars) {
    show(book_.SetPosition(chars));
}

void TBukPozic::SetPageStep(std::int32_t chars) {
    show(book_.SetPageStep(chars));
}

void TBukPozic::Relayout() {
    show(book_.Relayout());
}

void TBukPozic::Redraw() {
    show(book_.Redraw());
}

void TBukPozic::BukClick(Qt::MouseButton, int x, int y) {
    show(book_.Press(x, y));
}
