#include "platform/TImage.h"

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TImage::SetPicture(const TBitmap& bitmap) {
    picture_ = bitmap;
    update();
}

void TImage::SetStretch(bool on) {
    stretch_ = on;
    update();
}

void TImage::SetCenter(bool on) {
    center_ = on;
    update();
}

void TImage::SetTransparent(bool on) {
    transparent_ = on;
    update();
}

QRect TImage::pictureRect() const {
    if (stretch_) return rect();
    QRect r(0, 0, picture_.Width(), picture_.Height());
    if (center_) r.moveTo((width() - r.width()) / 2, (height() - r.height()) / 2);
    return r;
}

void TImage::paintEvent(QPaintEvent*) {
    if (picture_.Empty()) return;
    QImage canvas(size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    const QRect r = pictureRect();
    if (!transparent_) {
        QPainter(&canvas).drawImage(r, picture_.image());
    } else {
        // Keyed pixels stay clear, so the parent shows through them.
        const QImage& src = picture_.image();
        const QRgb key = toRgb32(picture_.TransparentColor());
        QImage keyed = src.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < keyed.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
            for (int x = 0; x < keyed.width(); ++x) {
                if ((line[x] | 0xFF000000u) == key) line[x] = 0;
            }
        }
        QPainter(&canvas).drawImage(r, keyed);
    }
    QPainter(this).drawImage(0, 0, canvas);
}

void TImage::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) leftPressed_ = true;
    if (OnMouseDown) OnMouseDown(event->button(), p.x(), p.y());
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const Qt::MouseButtons held = event->buttons();
    const Qt::MouseButton button = held & Qt::LeftButton     ? Qt::LeftButton
                                   : held & Qt::RightButton  ? Qt::RightButton
                                   : held & Qt::MiddleButton ? Qt::MiddleButton
                                                             : Qt::NoButton;
    if (OnMouseMove) OnMouseMove(button, p.x(), p.y());
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const bool click = leftPressed_ && rect().contains(p);
        leftPressed_ = false;
        if (click && OnClick) OnClick(Qt::LeftButton, p.x(), p.y());
    }
    if (OnMouseUp) OnMouseUp(event->button(), p.x(), p.y());
}
