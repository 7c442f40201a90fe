#pragma once

#include "platform/TBitmap.h"

#include <QWidget>
#include <functional>

class QPainter;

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

    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);
    bool Center() const { return center_; }
    void SetCenter(bool on);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

    // Opaque over what lies beneath, for a control whose parent fills its background with a
    // plain colour: the control paints every pixel of its place itself, showing the parent's
    // colour and the image control `beneath` (a sibling lying below it, or none) wherever its
    // picture leaves pixels out, exactly as they would show through. Qt then paints nothing
    // behind it, and a Transparent picture at the screen's whole device pixel ratio is copied
    // rather than blended: only where `beneath` lies are its pixels keyed, a few at a paint.
    // Nothing else may lie beneath the control while this is on.
    void SetOpaqueOver(bool on, const TImage* beneath = nullptr);
    bool OpaqueOver() const { return opaque_; }

    // On an X11 display, the picture is put straight into a window of the control's own,
    // past the toolkit's window buffer, and PictureChanged paints at once: for a picture that
    // changes many times a second in a small place. Returns whether it is so; elsewhere, and
    // with Stretch, Transparent or OpaqueOver, the control paints as usual. The picture
    // covers the control: a window of its own shows nothing else. QWidget::grab and render
    // leave the control out then (the picture goes to the window, not to their device).
    bool SetOnScreen(bool on);
    bool OnScreen() const { return onScreen_; }
    QPaintEngine* paintEngine() const override;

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
    // Paints the picture over what `painter` holds, for `region` (control coordinates).
    void paintPicture(QPainter& painter, const QRegion& region) const;
    void paintOpaque(QPainter& painter, const QRegion& region) const;
    // The device pixels of `area` (control coordinates, inside `under`, the place of the
    // control beneath): the colour, the control beneath over it, and the picture's pixels
    // that are not its transparent colour over both.
    QImage showThrough(const QRect& area, const QRect& under, const QColor& colour) const;
    // The picture with its transparent colour cleared, made on first use after a change.
    const QImage& keyedPicture() const;

    TBitmap picture_;
    mutable QImage keyed_;
    mutable bool keyedStale_ = true;
    // The picture scaled to the device size of its place, when its ratio is not the screen's.
    const QImage& scaledPicture(const QImage& picture, QSize logical, double ratio) const;
    mutable QImage scaled_;
    mutable bool scaledStale_ = true;
    void paintOnScreen(const QRegion& region);
    bool stretch_ = false, center_ = false, transparent_ = false, onScreen_ = false;
    bool opaque_ = false;
    const TImage* beneath_ = nullptr;
    bool leftPressed_ = false;
};
