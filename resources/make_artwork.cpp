// Draws the program's pictures into this folder. Run after changing a picture:
//   cmake --build build --target make_artwork && build/resources/make_artwork resources
// The pictures it writes are committed; the build only embeds them.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// The program's icon, designed on a 128-pixel grid and drawn at `size` pixels. The
// scalable icon vornalet.svg draws the same shapes on the same grid.
QImage drawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 128.0, size / 128.0);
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

// The metronome face: 113 x 401, pivot of the rod at (56, 397). The scale's tick for v beats
// per minute lies on row v - 3, where the upright weight's upper edge stands at that tempo.
constexpr int kFaceWidth = 113;
constexpr int kFaceHeight = 401;
constexpr int kRulerLeft = 50;
constexpr int kRulerRight = 61;
constexpr int kDomeTop = 355;
constexpr int kBaseHeight = kFaceHeight - kDomeTop;

// The metronome's body: a half ellipse over the rod's lower end, symmetric about column 56,
// with a grey outer band round a silver core. Drawn pixel by pixel (no smoothing) so the
// background and the masked base cover exactly the same pixels. At `scale` device pixels
// per face pixel each device pixel is judged by its own centre, so the edge is as fine as
// the screen.
enum class DomePart { Outside, Band, Core };

DomePart domeAt(double x, double row) {
    const double cx = 56.5, cy = kFaceHeight + 1.0, rx = 57.0, ry = cy - kDomeTop;
    auto inside = [&](double shrink) {
        const double dx = (x - cx) / (rx - shrink), dy = (row - cy) / (ry - shrink);
        return dx * dx + dy * dy <= 1.0;
    };
    if (!inside(0)) return DomePart::Outside;
    return inside(4) ? DomePart::Core : DomePart::Band;
}

void paintDome(QImage& image, int top, int scale) {
    for (int row = kDomeTop * scale; row < kFaceHeight * scale; ++row) {
        for (int x = 0; x < kFaceWidth * scale; ++x) {
            const DomePart part = domeAt((x + 0.5) / scale, (row + 0.5) / scale);
            if (part == DomePart::Outside) continue;
            image.setPixel(x, row - top * scale,
                           part == DomePart::Band ? qRgb(128, 128, 128) : qRgb(192, 192, 192));
        }
    }
}

// The face at `scale` device pixels per face pixel: the same design, its labels drawn at the
// device resolution.
QImage drawMetronomeBackground(int scale) {
    QImage image(kFaceWidth * scale, kFaceHeight * scale, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.scale(scale, scale);
    p.fillRect(QRect(kRulerLeft, 0, kRulerRight - kRulerLeft + 1, kDomeTop), Qt::white);
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(9);
    p.setFont(font);
    const QFontMetrics metrics(font);
    for (int v = 10; v <= 350; v += 10) {
        const int row = v - 3;
        const bool right = (v / 10) % 2 == 1; // 10, 30, ... right; 20, 40, ... left
        p.fillRect(QRect(kRulerLeft, row, kRulerRight - kRulerLeft + 1, 1), Qt::black);
        if (right)
            p.fillRect(QRect(kRulerRight + 1, row, 3, 1), Qt::white);
        else
            p.fillRect(QRect(kRulerLeft - 3, row, 3, 1), Qt::white);
        p.setPen(Qt::white);
        const QString label = QString::number(v);
        const int width = metrics.horizontalAdvance(label);
        const int x = right ? kRulerRight + 5 : kRulerLeft - 5 - width;
        const QRect box(x, row - 5, width, 11);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    p.end();
    paintDome(image, 0, scale);
    return image;
}

// The base: the same dome, everything else clear, so only the dome covers the rod.
QImage drawMetronomeBase(int scale) {
    QImage image(kFaceWidth * scale, kBaseHeight * scale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    paintDome(image, kDomeTop, scale);
    return image;
}

// The click of every beat: about 11 ms of a sharp percussive tick (a fast attack on a
// mix of two tones and a little noise, decaying exponentially), PCM mono 22050 Hz 16-bit.
std::vector<std::int16_t> synthesizeClick() {
    constexpr double rate = 22050.0;
    constexpr int count = 243; // 11.0 ms
    std::vector<double> wave(count);
    std::uint32_t seed = 0x2545F491u;
    double peak = 0;
    for (int i = 0; i < count; ++i) {
        const double t = i / rate;
        seed = seed * 1664525u + 1013904223u;
        const double noise = (seed >> 8) / double(1u << 24) * 2.0 - 1.0;
        const double attack = 1.0 - std::exp(-t / 0.0002);
        const double decay = std::exp(-t / 0.0021);
        const double tone =
            0.6 * std::sin(2 * M_PI * 2900 * t) + 0.3 * std::sin(2 * M_PI * 1150 * t);
        wave[i] = attack * decay * (tone + 0.35 * noise);
        peak = std::max(peak, std::abs(wave[i]));
    }
    std::vector<std::int16_t> samples(count);
    for (int i = 0; i < count; ++i) {
        // The last millisecond fades to silence, so the click ends without a pop.
        const double tail = std::min(1.0, (count - 1 - i) / 22.0);
        samples[i] = static_cast<std::int16_t>(std::lround(wave[i] / peak * 0.8 * 32767 * tail));
    }
    return samples;
}

void putLe(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

QByteArray waveFile(const std::vector<std::int16_t>& samples) {
    const std::uint32_t rate = 22050, channels = 1, bits = 16;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    QByteArray out;
    out.append("RIFF");
    putLe(out, 36 + dataBytes, 4);
    out.append("WAVEfmt ");
    putLe(out, 16, 4);
    putLe(out, 1, 2); // PCM
    putLe(out, channels, 2);
    putLe(out, rate, 4);
    putLe(out, rate * channels * bits / 8, 4);
    putLe(out, channels * bits / 8, 2);
    putLe(out, bits, 2);
    out.append("data");
    putLe(out, dataBytes, 4);
    for (std::int16_t s : samples)
        putLe(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

bool saveBytes(const QByteArray& bytes, const QDir& dir, const char* name) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

// The splash picture: the program's Cyrillic name in large letters over a dark page with
// lines of text and the target, 200 x 263, 24-bit.
QImage drawSplash() {
    QImage image(200, 263, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 263);
    sky.setColorAt(0, QColor(0, 0, 40));
    sky.setColorAt(1, QColor(0, 0, 0));
    p.fillRect(image.rect(), sky);
    p.setPen(QPen(QColor(0, 120, 0), 5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 6; ++i) {
        const int y = 150 + i * 17;
        p.drawLine(QPointF(30, y), QPointF(170 - (i % 3) * 18, y));
    }
    p.setBrush(QColor(0, 0, 128));
    p.setPen(QPen(QColor(128, 0, 0), 4));
    p.drawEllipse(QPointF(30, 184), 11, 11);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(29);
    p.setFont(font);
    const QString name = QString::fromUtf8("Ворналет");
    const QRect title(0, 40, 200, 80);
    p.setPen(QColor(0, 60, 0));
    p.drawText(title.translated(2, 2), Qt::AlignCenter, name);
    p.setPen(QColor(0, 255, 0));
    p.drawText(title, Qt::AlignCenter, name);
    font.setPixelSize(13);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(192, 192, 192));
    p.drawText(QRect(0, 108, 200, 20), Qt::AlignCenter, QStringLiteral("Vornalet"));
    return image;
}

// The target: 65 x 65 in three colours only (the settings dialog recolours them by exact
// value): black background, a navy disc about 50 pixels across, and a maroon ring around it
// whose outer edge is ragged.
QImage drawTarget() {
    QImage image(65, 65, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    const double centre = 32.0;
    for (int y = 0; y < 65; ++y) {
        for (int x = 0; x < 65; ++x) {
            const double dx = x - centre, dy = y - centre;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double a = std::atan2(dy, dx);
            const double outer = 29.0 + 1.6 * std::sin(7 * a) + 1.1 * std::sin(13 * a + 1.3) +
                                 0.8 * std::sin(23 * a + 0.4);
            if (r <= 25.0)
                image.setPixel(x, y, qRgb(0, 0, 128));
            else if (r <= std::min(outer, 32.0))
                image.setPixel(x, y, qRgb(128, 0, 0));
        }
    }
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
    bool ok = save(drawIcon(128), dir, "vornalet.png");
    ok = save(drawIcon(48), dir, "vornalet_48.png") && ok;
    ok = save(drawIcon(256), dir, "vornalet_256.png") && ok;
    ok = save(drawSplash(), dir, "splash.png") && ok;
    ok = save(drawMetronomeBackground(1), dir, "metronome_background.png") && ok;
    ok = save(drawMetronomeBase(1), dir, "metronome_base.png") && ok;
    // For screens of device pixel ratio 2 (and, scaled, those between).
    ok = save(drawMetronomeBackground(2), dir, "metronome_background@2x.png") && ok;
    ok = save(drawMetronomeBase(2), dir, "metronome_base@2x.png") && ok;
    ok = saveBytes(waveFile(synthesizeClick()), dir, "klic5.wav") && ok;
    ok = save(drawTarget(), dir, "mishen.png") && ok;
    return ok ? 0 : 1;
}
