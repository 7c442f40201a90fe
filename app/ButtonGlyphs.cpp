/*
 * Paints the bottom panel's button pictures with QPainter and puts the right one on the start
 * button. Each picture begins as the same transparent square; the two round ones share a shaded
 * disc and lay a white sign over it. The drawing functions keep no state and return the image by
 * value, so the caller keeps the results and passes the start button's pair back in at each change
 * of state.
 */
#include "app/ButtonGlyphs.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace ButtonGlyphs {
namespace {

// The coordinates below are written out for this size and do not scale with it, so a new size
// means new shapes.
constexpr int kSize = 70;

QImage blank() {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void disc(QPainter& p, const QColor& rim, const QColor& face) {
    // The gradient's centre lies up and to the left of the disc's own centre (35, 35), which makes
    // the disc look lit from that side.
    QRadialGradient gradient(QPointF(28, 26), 40);
    gradient.setColorAt(0, face.lighter(150));
    gradient.setColorAt(1, face);
    p.setPen(QPen(rim, 3));
    p.setBrush(gradient);
    // Half of the 3-pixel rim falls outside the rectangle, so the disc spans 2.5 to 67.5 and is
    // not cut off by the 70-pixel image.
    p.drawEllipse(QRectF(4, 4, 62, 62));
}

} // namespace

QImage Start() {
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    disc(p, QColor(0, 90, 0), QColor(40, 170, 40));
    QPainterPath triangle;
    triangle.moveTo(27, 20);
    triangle.lineTo(52, 35);
    triangle.lineTo(27, 50);
    triangle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(triangle);
    return image;
}

QImage Stop() {
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    disc(p, QColor(110, 0, 0), QColor(200, 40, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(23, 23, 24, 24), 3, 3);
    return image;
}

QImage Open() {
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // An open book: two pages over a darker cover.
    p.setPen(QPen(QColor(60, 40, 20), 2));
    p.setBrush(QColor(140, 90, 40));
    p.drawRoundedRect(QRectF(5, 16, 60, 42), 4, 4);
    p.setBrush(QColor(250, 248, 235));
    QPainterPath left, right;
    left.moveTo(35, 20);
    left.cubicTo(26, 14, 16, 14, 9, 18);
    left.lineTo(9, 52);
    left.cubicTo(16, 48, 26, 48, 35, 54);
    left.closeSubpath();
    right.moveTo(35, 20);
    right.cubicTo(44, 14, 54, 14, 61, 18);
    right.lineTo(61, 52);
    right.cubicTo(54, 48, 44, 48, 35, 54);
    right.closeSubpath();
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(120, 120, 120), 1.5));
    for (int i = 0; i < 4; ++i) {
        // The lines of print start at y = 26, 32, 38 and 44; on both pages they sink by one pixel
        // towards the spine.
        const double y = 26 + i * 6;
        p.drawLine(QPointF(14, y), QPointF(30, y + 1));
        p.drawLine(QPointF(40, y + 1), QPointF(56, y));
    }
    return image;
}

void ShowStartButton(QToolButton* button, const std::array<QImage, 2>& glyphs, bool running) {
    button->setIcon(QIcon(QPixmap::fromImage(glyphs[running ? 0 : 1])));
    button->setAccessibleName(QString::fromUtf8(running ? "Стоп" : "Старт"));
}

} // namespace ButtonGlyphs
