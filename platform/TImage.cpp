#include "platform/TImage.h"

#include "platform/PixelRatio.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TImage::SetPicture(const TBitmap& bitmap) {
    picture_ = bitmap;
    keyedStale_ = scaledStale_ = true;
    update();
}

void TImage::PictureChanged(const QRegion& area) {
    keyedStale_ = scaledStale_ = true;
    if (stretch_)
        update();
    else
        update(area.translated(pictureRect().topLeft()));
}

void TImage::SetKeyedPicture(const TBitmap& bitmap, const QImage& keyed) {
    picture_ = bitmap;
    keyed_ = keyed;
    scaledStale_ = true;
    keyedStale_ = keyed_.size() != picture_.image().size() ||
                  keyed_.format() != QImage::Format_ARGB32_Premultiplied;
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
    keyedStale_ = scaledStale_ = true;
    update();
}

QRect TImage::pictureRect() const {
    if (stretch_) return rect();
    QRect r(0, 0, picture_.Width(), picture_.Height());
    if (center_) r.moveTo((width() - r.width()) / 2, (height() - r.height()) / 2);
    return r;
}

// Qt clips the painter to the region being repainted, so a small update (a target that moved)
// costs only its own pixels; the keyed copy of a transparent picture is made once per
// picture, not at every paint. A picture whose ratio is the screen's is painted device
// pixel for device pixel at its logical size; one of another ratio (a loaded picture on a
// high-density screen) is scaled smoothly to its place's device size once per picture, place
// and ratio, and then painted unscaled. A region of several rectangles is painted a
// rectangle at a time: under a clip of many rectangles Qt blends row by row and hands the
// rows of a tall picture to other threads, which costs more than the pixels themselves.
void TImage::paintEvent(QPaintEvent* event) {
    if (picture_.Empty()) return;
    QPainter painter(this);
    const QImage& picture = transparent_ ? keyedPicture() : picture_.image();
    const QRect place = pictureRect();
    const double screen = devicePixelRatio();
    const bool rescaled = picture.devicePixelRatio() != screen;
    if (stretch_ && !rescaled) {
        painter.drawImage(place, picture);
        return;
    }
    const QImage& image = rescaled ? scaledPicture(picture, place.size(), screen) : picture;
    const QRegion& region = event->region();
    if (region.rectCount() <= 1) {
        painter.drawImage(place.topLeft(), image);
        return;
    }
    for (const QRect& part : region) {
        painter.setClipRect(part);
        painter.drawImage(place.topLeft(), image);
    }
}

const QImage& TImage::scaledPicture(const QImage& picture, QSize logical, double ratio) const {
    const QSize device(pixelratio::ToDevice(logical.width(), ratio),
                       pixelratio::ToDevice(logical.height(), ratio));
    if (scaledStale_ || scaled_.size() != device || scaled_.devicePixelRatio() != ratio) {
        scaled_ = picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled_.setDevicePixelRatio(ratio);
        scaledStale_ = false;
    }
    return scaled_;
}

const QImage& TImage::keyedPicture() const {
    if (keyedStale_) {
        // Keyed pixels stay clear, so the parent shows through them; premultiplied, so a
        // smooth scaling does not bleed the key colour into the picture's edges. The buffer
        // of the last keyed picture is reused when the size allows: a page turn keys a
        // picture of the whole text area, and fresh memory of that size costs more than
        // the keying.
        const QImage& picture = picture_.image();
        if (keyed_.size() != picture.size() || !keyed_.isDetached())
            keyed_ = QImage(picture.size(), QImage::Format_ARGB32_Premultiplied);
        keyed_.setDevicePixelRatio(picture.devicePixelRatio());
        const QRgb key = toRgb32(picture_.TransparentColor());
        for (int y = 0; y < keyed_.height(); ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            QRgb* out = reinterpret_cast<QRgb*>(keyed_.scanLine(y));
            for (int x = 0, w = keyed_.width(); x < w; ++x) {
                const QRgb rgb = in[x] | 0xFF000000u;
                out[x] = rgb == key ? 0 : rgb;
            }
        }
        keyedStale_ = false;
    }
    return keyed_;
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
