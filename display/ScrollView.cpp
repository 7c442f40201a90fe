#include "display/ScrollView.h"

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
    const QRect source(area.x(), area.y() + row_, area.width(), area.height());
    painter.drawImage(area.topLeft(), picture_.image(), source);
}
