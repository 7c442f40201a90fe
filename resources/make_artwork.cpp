// Draws the program's pictures into this folder. Run after changing a picture:
//   cmake --build build --target make_artwork && build/resources/make_artwork resources
// The pictures it writes are committed; the build only embeds them.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

QImage drawIcon() {
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A black page with lime lines of text and the metronome's swinging rod.
    p.setPen(QPen(QColor(40, 40, 40), 4));
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(6, 10, 116, 108), 12, 12);
    p.setPen(QPen(QColor(0, 255, 0), 7, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(22, 34 + i * 22), QPointF(70 - (i % 2) * 10, 34 + i * 22));
    p.setBrush(QColor(0, 0, 128));
    p.setPen(QPen(QColor(128, 0, 0), 3));
    p.drawEllipse(QPointF(22, 56), 9, 9);
    p.setPen(QPen(QColor(192, 192, 192), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(98, 104), QPointF(84, 26));
    p.setBrush(QColor(192, 192, 192));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(82, 48, 14, 12));
    return image;
}

bool save(const QImage& image, const QDir& dir, const char* name) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = save(drawIcon(), dir, "vornalet.png");
    return ok ? 0 : 1;
}
