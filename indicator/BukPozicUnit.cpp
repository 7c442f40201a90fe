#include "indicator/BukPozicUnit.h"

TBukPozic::TBukPozic(QWidget* owner) : TImage(owner) {
    SetHint(QStringLiteral("Перилистывания сраниц и индикация положения в тексте"));
    SetCursor(Qt::PointingHandCursor);
    SetColor(clYellow);
    OnMouseDown = [this](Qt::MouseButton button, int x, int y) { BukClick(button, x, y); };
}

void TBukPozic::show(bool changed) {
    if (changed) SetPicture(book_.BookBitmap);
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
