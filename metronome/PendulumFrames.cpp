#include "metronome/PendulumFrames.h"

#include "metronome/Tempo.h"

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

void PendulumFrames::Create() {
    created_ = true;
}

TBitmap& PendulumFrames::Frame(int frame) const {
    TBitmap& picture = frames_[frame];
    if (pending_[frame]) {
        pending_[frame] = false;
        // The background's pixels, shared until the first line is drawn, are the same as
        // drawing it.
        picture.setImage(background_.image());
        pendulum::DrawFrame(picture.Canvas(), pendulum::FrameGeometry(frame), weightDistance_,
                            TBitmap(), base_);
    } else if (created_ && picture.image().isNull()) {
        picture.SetSize(pendulum::kFaceWidth, pendulum::kFaceHeight);
    }
    return picture;
}

void PendulumFrames::Draw(std::uint32_t spid, const TBitmap& background, const TBitmap& base) {
    const int M = tempo::weightDistance(spid);
    // An opaque background of the face's size covers the whole picture, so a picture is
    // the same whenever it is drawn.
    const bool covers = !background.Transparent && background.Width() == pendulum::kFaceWidth &&
                        background.Height() == pendulum::kFaceHeight;
    if (covers) {
        weightDistance_ = M;
        background_ = background;
        base_ = base;
        // A picture keeps its pixels until it is drawn again, so that drawing reuses memory
        // that is already mapped.
        pending_.fill(true);
        return;
    }
    for (int i = 0; i < pendulum::kFrameCount; ++i)
        pendulum::DrawFrame(Frame(i).Canvas(), pendulum::FrameGeometry(i), M, background, base);
}
