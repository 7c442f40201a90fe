#include "display/ScrollView.h"

#include "platform/PixelRatio.h"
#include "platform/TBitmap.h"

#include <QPaintEvent>
#include <QPainter>

ScrollView::ScrollView(QWidget* parent, const TBitmap& picture)
    : QWidget(parent), picture_(picture) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScrollView::ShowFromRow(int row) {
    row_ = row;
    update();
}

void ScrollView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Window));
    if (picture_.Empty()) return;
    // The picture's device pixels under the area, at the picture's ratio.
    const double ratio = picture_.DevicePixelRatio();
    const int left = pixelratio::ToDevice(area.left(), ratio);
    const int top = pixelratio::ToDevice(area.top() + row_, ratio);
    const QRect source(left, top, pixelratio::ToDevice(area.right() + 1, ratio) - left,
                       pixelratio::ToDevice(area.bottom() + 1 + row_, ratio) - top);
    painter.drawImage(area, picture_.image(), source);
}
