#include "platform/TImage.h"

#include "platform/PixelRatio.h"
#include "platform/WindowUpload.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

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
    if (onScreen_) {
        // Straight into the control's window, with none of the toolkit's repaint round.
        if (isVisible()) paintOnScreen(area.translated(pictureRect().topLeft()));
    } else if (stretch_)
        update();
    else
        update(area.translated(pictureRect().topLeft()));
}

bool TImage::SetOnScreen(bool on) {
    on = on && !stretch_ && !transparent_ && !opaque_ && platform::CanUploadToWindows();
    // A window of its own for this control only: its ancestors take windows too, as the
    // window system nests them, but its siblings stay painted through the window buffer.
    if (on) {
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        setAttribute(Qt::WA_NativeWindow);
    }
    setAttribute(Qt::WA_PaintOnScreen, on);
    onScreen_ = on;
    update();
    return on;
}

// Painting on screen takes no painter.
QPaintEngine* TImage::paintEngine() const {
    return onScreen_ ? nullptr : QWidget::paintEngine();
}

void TImage::SetOpaqueOver(bool on, const TImage* beneath) {
    opaque_ = on;
    beneath_ = on ? beneath : nullptr;
    setAttribute(Qt::WA_OpaquePaintEvent, on);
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
    if (onScreen_) {
        if (!picture_.Empty()) paintOnScreen(event->region());
        return;
    }
    if (!opaque_ && picture_.Empty()) return;
    QPainter painter(this);
    if (opaque_)
        paintOpaque(painter, event->region());
    else
        paintPicture(painter, event->region());
}

void TImage::paintPicture(QPainter& painter, const QRegion& region) const {
    if (picture_.Empty()) return;
    const QImage& picture = transparent_ ? keyedPicture() : picture_.image();
    const QRect place = pictureRect();
    const double screen = devicePixelRatio();
    const bool rescaled = picture.devicePixelRatio() != screen;
    if (stretch_ && !rescaled) {
        painter.drawImage(place, picture);
        return;
    }
    const QImage& image = rescaled ? scaledPicture(picture, place.size(), screen) : picture;
    if (region.rectCount() <= 1) {
        painter.drawImage(place.topLeft(), image);
        return;
    }
    for (const QRect& part : region) {
        painter.setClipRect(part);
        painter.drawImage(place.topLeft(), image);
    }
}

// The fast way copies the picture's device pixels straight onto the window's and keys only
// those over the control beneath; it is exact when the picture is keyed by the parent's
// colour and lies unscaled on whole device pixels. Otherwise the control paints what would
// show through and then itself as a Transparent control does.
void TImage::paintOpaque(QPainter& painter, const QRegion& region) const {
    const QWidget* parent = parentWidget();
    const QColor colour = (parent ? parent : this)
                              ->palette()
                              .color(parent ? parent->backgroundRole() : backgroundRole());
    const double ratio = devicePixelRatio();
    const QImage& picture = picture_.image();
    const QRect place = pictureRect();
    const bool copy = !picture_.Empty() && transparent_ && !stretch_ &&
                      picture.devicePixelRatio() == ratio && ratio == std::floor(ratio) &&
                      toRgb32(picture_.TransparentColor()) == (colour.rgb() | 0xFF000000u);
    const QRect under =
        beneath_ && !beneath_->isHidden() ? beneath_->geometry().translated(-pos()) : QRect();
    for (const QRect& part : region) {
        painter.setClipRect(part);
        if (!copy) {
            painter.fillRect(part, colour);
            if (under.intersects(part)) {
                painter.save();
                painter.translate(under.topLeft());
                beneath_->paintPicture(painter, QRect(QPoint(), under.size()));
                painter.restore();
            }
            paintPicture(painter, part);
            continue;
        }
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& outside : QRegion(part) - place)
            painter.fillRect(outside, colour);
        painter.drawImage(place.topLeft(), picture);
        const QRect mixed = under & part;
        if (!mixed.isEmpty()) painter.drawImage(mixed.topLeft(), showThrough(mixed, under, colour));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

QImage TImage::showThrough(const QRect& area, const QRect& under, const QColor& colour) const {
    const int ratio = static_cast<int>(devicePixelRatio());
    QImage shown(area.size() * ratio, QImage::Format_RGB32);
    shown.setDevicePixelRatio(ratio);
    shown.fill(colour.rgb());
    {
        QPainter painter(&shown);
        painter.translate(under.topLeft() - area.topLeft());
        beneath_->paintPicture(painter, QRect(QPoint(), under.size()));
    }
    const QImage& picture = picture_.image();
    const QRgb key = toRgb32(picture_.TransparentColor());
    const QPoint from = (area.topLeft() - pictureRect().topLeft()) * ratio;
    const int x0 = std::max(0, -from.x()), x1 = std::min(shown.width(), picture.width() - from.x());
    for (int y = std::max(0, -from.y()), h = std::min(shown.height(), picture.height() - from.y());
         y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(picture.constScanLine(from.y() + y));
        QRgb* out = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = x0; x < x1; ++x) {
            const QRgb rgb = in[from.x() + x] | 0xFF000000u;
            if (rgb != key) out[x] = rgb;
        }
    }
    return shown;
}

// The region's rectangles in the window's device pixels, each covering the logical one.
void TImage::paintOnScreen(const QRegion& region) {
    const QImage& picture = picture_.image();
    const QRect place = pictureRect();
    const double screen = devicePixelRatio();
    const QImage& image = picture.devicePixelRatio() != screen
                              ? scaledPicture(picture, place.size(), screen)
                              : picture;
    const QPoint at(pixelratio::ToDevice(place.left(), screen),
                    pixelratio::ToDevice(place.top(), screen));
    QRegion area;
    for (const QRect& r : region) {
        const int left = static_cast<int>(std::floor(r.left() * screen));
        const int top = static_cast<int>(std::floor(r.top() * screen));
        const int right = static_cast<int>(std::ceil((r.right() + 1) * screen));
        const int bottom = static_cast<int>(std::ceil((r.bottom() + 1) * screen));
        area += QRect(left - at.x(), top - at.y(), right - left, bottom - top);
    }
    platform::UploadToWindow(winId(), image, area, at);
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
