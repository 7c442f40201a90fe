#include "display/ScrollView.h"

#include "platform/PixelRatio.h"
#include "platform/TBitmap.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <cstdlib>

ScrollView::ScrollView(QWidget* parent, const TBitmap& picture)
    : QWidget(parent), picture_(picture) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScrollView::ShowFromRow(int row) {
    const qint64 key = picture_.image().cacheKey();
    if (row == row_ && key == shownKey_) return;
    const int dy = row_ - row;
    row_ = row;
    // The same picture moved: the window system moves what is on the screen, and only the
    // strip it uncovers is painted. A changed picture is painted whole.
    if (key == shownKey_) {
        const QRect open = openArea();
        if (!open.isEmpty() && std::abs(dy) < open.height()) {
            // What was asked for and not yet painted moves with the rest.
            const QRegion stale = (pending_ & open).translated(0, dy) & open;
            scroll(0, dy, open);
            pending_ |= QRegion(open) - open.translated(0, dy);
            if (!stale.isEmpty()) invalidate(stale);
            return;
        }
    }
    shownKey_ = key;
    invalidate(rect());
}

void ScrollView::ShowChanged(int row, int movedUp, const QRegion& changed) {
    // The rows on the screen now stand where their content moved to.
    row_ -= movedUp;
    shownKey_ = picture_.image().cacheKey();
    ShowFromRow(row);
    invalidate(changed.translated(0, -row_) & rect());
}

void ScrollView::invalidate(const QRegion& area) {
    pending_ |= area;
    update(area);
}

// The panels of the margins lie over the view's edges, and the window system moves only what
// no sibling covers: the view scrolls the rectangle they leave open (none when what they
// leave is no rectangle).
QRect ScrollView::openArea() const {
    QRegion open(rect());
    bool above = false;
    for (const QObject* child : parentWidget()->children()) {
        const QWidget* sibling = qobject_cast<const QWidget*>(child);
        if (sibling == this) above = true;
        if (!above || !sibling || sibling == this || sibling->isHidden()) continue;
        open -= sibling->geometry().translated(-pos());
    }
    return open.rectCount() == 1 ? open.boundingRect() : QRect();
}

void ScrollView::paintEvent(QPaintEvent* event) {
    pending_ -= event->region();
    if (beforePaint_) {
        // Bringing the picture up to date is no change of what it shows.
        const bool current = picture_.image().cacheKey() == shownKey_;
        beforePaint_(event->region().translated(0, row_));
        if (current) shownKey_ = picture_.image().cacheKey();
    }
    QPainter painter(this);
    // Rectangle by rectangle: the bounding rectangle of the target's squares and the rows a
    // step uncovers spans the whole view.
    for (const QRect& area : event->region()) {
        // Beyond the picture's last row or column the view shows the background colour.
        if (picture_.Empty() || area.right() >= picture_.Width() ||
            area.bottom() + row_ >= picture_.Height())
            painter.fillRect(area, palette().color(QPalette::Window));
        if (picture_.Empty()) continue;
        // The picture's device pixels under the area, at the picture's ratio.
        const double ratio = picture_.DevicePixelRatio();
        const int left = pixelratio::ToDevice(area.left(), ratio);
        const int top = pixelratio::ToDevice(area.top() + row_, ratio);
        const QRect source(left, top, pixelratio::ToDevice(area.right() + 1, ratio) - left,
                           pixelratio::ToDevice(area.bottom() + 1 + row_, ratio) - top);
        painter.drawImage(area, picture_.image(), source);
    }
}
