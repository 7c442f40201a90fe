#include "metronome/PendulumFrames.h"

#include "metronome/Tempo.h"

#include <algorithm>
#include <climits>

namespace pendulum {
namespace {

constexpr TColor kLightRim = 0xDFDFDF;

void moveTo(TCanvas& c, Point p) {
    c.MoveTo(p.x, p.y);
}

void lineTo(TCanvas& c, Point p) {
    c.LineTo(p.x, p.y);
}

void drawRod(TCanvas& c, const FrameGeometry& g) {
    const double A = g.A, B = g.B;
    c.Pen.Color = clSilver;
    for (int j = -3; j <= 3; ++j) {
        moveTo(c, toPixel(g.xt - j * B, g.d + j * A));
        lineTo(c, toPixel(kPivotX - j * B, kPivotY + j * A));
    }
    // Light rims on the upper-left sides, dark ones on the lower-right give a raised look.
    for (int rim = 1; rim <= 2; ++rim) {
        c.Pen.Color = rim == 1 ? kLightRim : clWhite;
        moveTo(c, toPixel(kPivotX - 3 * B - rim, kPivotY + 3 * A - rim));
        lineTo(c, toPixel(g.xt - 3 * B - rim, g.d + 3 * A - rim));
        lineTo(c, toPixel(g.xt + 3 * B + rim, g.d - 3 * A - rim));
        c.Pen.Color = rim == 1 ? clGray : clBlack;
        lineTo(c, toPixel(kPivotX + 3 * B + rim, kPivotY - 3 * A + rim));
    }
}

void drawWeight(TCanvas& c, const FrameGeometry& g, int M) {
    const double A = g.A, B = g.B;
    // A zig-zag across the rod, one row per step, fills the trapezoid.
    c.Pen.Color = clGray;
    moveTo(c, g.Left(M, 8.5));
    for (int s = 0; s <= 23; ++s) {
        const int P = M - s;
        const double Q = static_cast<float>(kPivotX - g.A * static_cast<double>(P));
        const double R = static_cast<float>(kPivotY - g.B * static_cast<double>(P));
        const double h = (s + 17) / 2.0;
        lineTo(c, toPixel(Q - h * B, R + h * A));
        lineTo(c, toPixel(Q + h * B, R - h * A));
    }

    c.Pen.Color = kLightRim;
    moveTo(c, g.Left(M - 24, 20.5));
    lineTo(c, g.Left(M + 1, 8));
    lineTo(c, g.Right(M + 1, 8));
    c.Pen.Color = clGray;
    lineTo(c, g.Right(M - 24, 20.5));
    lineTo(c, g.Left(M - 24, 20.5));

    c.Pen.Color = clWhite;
    moveTo(c, g.Left(M - 25, 20.5));
    lineTo(c, g.Left(M + 2, 7.5));
    lineTo(c, g.Right(M + 2, 7.5));
    c.Pen.Color = clBlack;
    lineTo(c, g.Right(M - 25, 21));
    lineTo(c, g.Left(M - 25, 21));
}

} // namespace

void DrawFrame(TCanvas& canvas, const FrameGeometry& g, int weightDistance,
               const TBitmap& background, const TBitmap& base) {
    canvas.Pen.Width = 1;
    canvas.Draw(0, 0, background);
    drawRod(canvas, g);
    drawWeight(canvas, g, weightDistance);
    canvas.Draw(0, kBaseTop, base);
}

} // namespace pendulum

namespace {

constexpr int kBandRows = 32; // rows of one rectangle of a change, so a slanted rod is a few

} // namespace

void PendulumFrames::Create() {
    face_ = TBitmap(pendulum::kFaceWidth, pendulum::kFaceHeight);
    drawn_ = false;
}

void PendulumFrames::Draw(std::uint32_t spid, const TBitmap& background, const TBitmap& base,
                          double ratio) {
    face_ = TBitmap(pendulum::kFaceWidth, pendulum::kFaceHeight);
    face_.SetDevicePixelRatio(ratio);
    face_.Canvas().Draw(0, 0, background);
    // Where a base of another ratio is scaled, its edge blends with what lies under it; with
    // the base on the fixed face too, only pixels the rod changes differ from it.
    face_.Canvas().Draw(0, pendulum::kBaseTop, base);
    base_ = base;
    weightDistance_ = tempo::weightDistance(spid);
    for (Patch& p : patches_)
        p = Patch();
    palette_.clear();
    wide_ = false;
    pending_.fill(true);
    pendingCount_ = pendulum::kFrameCount;
    scratch_ = TBitmap();
    drawn_ = true;
}

const PendulumFrames::Patch& PendulumFrames::patch(int frame) const {
    Patch& p = patches_[frame];
    if (!pending_[frame]) return p;
    pending_[frame] = false;
    if (scratch_.Empty()) scratch_.setImage(face_.image().copy());
    pendulum::DrawFrame(scratch_.Canvas(), pendulum::FrameGeometry(frame), weightDistance_,
                        TBitmap(), base_);
    takeDifference(p);
    if (--pendingCount_ == 0) scratch_ = TBitmap();
    return p;
}

// Keeps the stretch of each row that differs from the fixed face and puts the fixed face
// back there, so the scratch picture is ready for the next one.
void PendulumFrames::takeDifference(Patch& p) const {
    // The scratch picture is this object's own; its pixels are written in place.
    QImage& drawn = const_cast<QImage&>(scratch_.image());
    const QImage& face = face_.image();
    const int w = face.width(), h = face.height();
    p = Patch();
    std::vector<QRgb> colours;
    for (int y = 0; y < h; ++y) {
        QRgb* d = reinterpret_cast<QRgb*>(drawn.scanLine(y));
        const QRgb* f = reinterpret_cast<const QRgb*>(face.constScanLine(y));
        int l = 0, r = w;
        while (l < w && d[l] == f[l])
            ++l;
        if (l == w) {
            if (!p.left.empty()) { // a row without change inside the picture's rows
                p.left.push_back(0);
                p.width.push_back(0);
                p.start.push_back(static_cast<std::uint32_t>(colours.size()));
            }
            continue;
        }
        while (d[r - 1] == f[r - 1])
            --r;
        if (p.left.empty()) p.top = y;
        p.left.push_back(static_cast<std::uint16_t>(l));
        p.width.push_back(static_cast<std::uint16_t>(r - l));
        p.start.push_back(static_cast<std::uint32_t>(colours.size()));
        colours.insert(colours.end(), d + l, d + r);
        std::copy(f + l, f + r, d + l);
    }
    // Rows without change below the last changed one are not kept.
    while (!p.width.empty() && p.width.back() == 0) {
        p.left.pop_back();
        p.width.pop_back();
        p.start.pop_back();
    }
    p.left.shrink_to_fit();
    p.width.shrink_to_fit();
    p.start.shrink_to_fit();
    if (!wide_) {
        std::vector<std::uint8_t> indices;
        indices.reserve(colours.size());
        for (const QRgb c : colours) {
            const int i = paletteIndex(c);
            if (i < 0) break;
            indices.push_back(static_cast<std::uint8_t>(i));
        }
        if (indices.size() == colours.size()) {
            p.indices = std::move(indices);
            return;
        }
        widen();
    }
    p.colours = std::move(colours);
}

int PendulumFrames::paletteIndex(QRgb colour) const {
    const auto found = std::find(palette_.begin(), palette_.end(), colour);
    if (found != palette_.end()) return static_cast<int>(found - palette_.begin());
    if (palette_.size() == 256) return -1;
    palette_.push_back(colour);
    return static_cast<int>(palette_.size()) - 1;
}

// More than 256 colours: every picture kept so far holds colours instead of indices.
void PendulumFrames::widen() const {
    for (Patch& p : patches_) {
        p.colours.reserve(p.indices.size());
        for (const std::uint8_t i : p.indices)
            p.colours.push_back(palette_[i]);
        p.indices = {};
    }
    palette_ = {};
    wide_ = true;
}

// Rows are reached from the image's bits taken once: QImage::scanLine is out of line and
// checks for sharing at every call, which cost more than the few pixels of a row.
void PendulumFrames::paint(QImage& image, const Patch& p) const {
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const QRgb* palette = palette_.data();
    for (int r = 0; r < p.Rows(); ++r) {
        QRgb* line = reinterpret_cast<QRgb*>(bits + (p.top + r) * stride) + p.left[r];
        const std::uint32_t start = p.start[r];
        const int width = p.width[r];
        if (wide_) {
            std::copy_n(p.colours.data() + start, width, line);
        } else {
            const std::uint8_t* indices = p.indices.data() + start;
            for (int x = 0; x < width; ++x)
                line[x] = palette[indices[x]];
        }
    }
}

TBitmap PendulumFrames::Picture(int frame) const {
    TBitmap picture = face_;
    if (!drawn_) return picture;
    QImage image = face_.image().copy();
    paint(image, patch(frame));
    picture.setImage(image);
    return picture;
}

std::vector<QRect> PendulumFrames::Show(TBitmap& shown, int from, int to) const {
    std::vector<QRect> changed;
    if (!drawn_ || from == to) return changed;
    const Patch& before = patch(from);
    const Patch& after = patch(to);
    // The caller's picture is changed in place (writing detaches it from any copy).
    QImage& image = const_cast<QImage&>(shown.image());
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const QImage& face = face_.image();
    const uchar* faceBits = face.constBits();
    const qsizetype faceStride = face.bytesPerLine();
    const int top =
        std::min(before.Rows() ? before.top : INT_MAX, after.Rows() ? after.top : INT_MAX);
    const int bottom = std::max(before.top + before.Rows(), after.top + after.Rows());
    // The band being gathered: columns [bandLeft, bandRight) of rows [bandTop, bandBottom].
    int bandLeft = INT_MAX, bandRight = INT_MIN, bandTop = 0, bandBottom = 0;
    for (int y = top; y < bottom; ++y) {
        int l = INT_MAX, r = INT_MIN;
        const int b = y - before.top;
        if (b >= 0 && b < before.Rows() && before.width[b] > 0) {
            // The rows of the picture before go back to the fixed face.
            const int bl = before.left[b], br = bl + before.width[b];
            const QRgb* f = reinterpret_cast<const QRgb*>(faceBits + y * faceStride);
            std::copy(f + bl, f + br, reinterpret_cast<QRgb*>(bits + y * stride) + bl);
            l = bl;
            r = br;
        }
        const int a = y - after.top;
        if (a >= 0 && a < after.Rows() && after.width[a] > 0) {
            l = std::min<int>(l, after.left[a]);
            r = std::max<int>(r, after.left[a] + after.width[a]);
        }
        if (l < r) {
            if (bandLeft > bandRight) bandTop = y;
            bandLeft = std::min(bandLeft, l);
            bandRight = std::max(bandRight, r);
            bandBottom = y;
        }
        if ((y + 1) % kBandRows == 0 && bandLeft < bandRight) {
            changed.emplace_back(bandLeft, bandTop, bandRight - bandLeft, bandBottom - bandTop + 1);
            bandLeft = INT_MAX;
            bandRight = INT_MIN;
        }
    }
    if (bandLeft < bandRight)
        changed.emplace_back(bandLeft, bandTop, bandRight - bandLeft, bandBottom - bandTop + 1);
    paint(image, after);
    return changed;
}

std::size_t PendulumFrames::Bytes() const {
    std::size_t bytes = static_cast<std::size_t>(face_.image().sizeInBytes()) +
                        static_cast<std::size_t>(scratch_.image().sizeInBytes()) +
                        palette_.capacity() * sizeof(QRgb);
    for (const Patch& p : patches_) {
        bytes += p.left.capacity() * 2 + p.width.capacity() * 2 + p.start.capacity() * 4 +
                 p.indices.capacity() + p.colours.capacity() * sizeof(QRgb);
    }
    return bytes;
}
