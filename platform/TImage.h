#pragma once

#include "platform/TBitmap.h"

#include <QWidget>
#include <functional>

// The image control: a widget that shows a picture. The caller places it at its designed
// pixel position (setGeometry). Controls stack by creation order (a later sibling lies on
// top). Without Stretch and Center the picture sits at the top-left and control
// coordinates are picture coordinates. With Transparent, pixels of the picture's
// transparent colour (the bottom-left pixel unless the picture fixes one) are not painted,
// so what lies behind shows through. Mouse callbacks get the button and control coordinates;
// OnClick follows a primary-button press and release inside the control, before OnMouseUp.
class TImage : public QWidget {
    Q_OBJECT
public:
    using MouseHandler = std::function<void(Qt::MouseButton button, int x, int y)>;

    explicit TImage(QWidget* parent = nullptr);

    const TBitmap& Picture() const { return picture_; }
    // Shows a copy of bitmap.
    void SetPicture(const TBitmap& bitmap);
    // The picture, for changing its pixels in place; PictureChanged then repaints the part
    // of the control that shows `area` (the picture's logical coordinates).
    TBitmap& PictureToEdit() { return picture_; }
    void PictureChanged(const QRegion& area);
    // Shows a copy of bitmap with its keyed form made already: `keyed` is the picture as a
    // Transparent control keys it (premultiplied, the transparent colour's pixels clear, the
    // picture's size and ratio), so painting it needs no keying.
    void SetKeyedPicture(const TBitmap& bitmap, const QImage& keyed);

    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);
    bool Center() const { return center_; }
    void SetCenter(bool on);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

    bool Visible() const { return !isHidden(); }
    void SetVisible(bool on) { setVisible(on); }

    void SetHint(const QString& hint) { setToolTip(hint); }
    QString Hint() const { return toolTip(); }
    void SetCursor(Qt::CursorShape shape) { setCursor(shape); }

    MouseHandler OnMouseDown, OnMouseMove, OnMouseUp, OnClick;

    // Where the picture is painted inside the control.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The picture with its transparent colour cleared, made on first use after a change.
    const QImage& keyedPicture() const;

    TBitmap picture_;
    mutable QImage keyed_;
    mutable bool keyedStale_ = true;
    // The picture scaled to the device size of its place, when its ratio is not the screen's.
    const QImage& scaledPicture(const QImage& picture, QSize logical, double ratio) const;
    mutable QImage scaled_;
    mutable bool scaledStale_ = true;
    bool stretch_ = false, center_ = false, transparent_ = false;
    bool leftPressed_ = false;
};
