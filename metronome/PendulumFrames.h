#pragma once

#include "metronome/PendulumGeometry.h"
#include "platform/TBitmap.h"

#include <QRect>
#include <array>
#include <cstdint>
#include <vector>

// The 101 pictures of the metronome face, one per pendulum position, for a tempo, so that
// the animation only has to choose one.
//
// A picture is the fixed face (the background drawn on a white picture of the face's size,
// the base over it) with the rod, the weight and the base drawn over the background. Only the rows'
// stretches that differ from the fixed face are kept, as indices into a palette of the colours they
// hold (or as colours, when more than 256 occur), so 101 pictures take about what one full picture
// does. A picture is drawn, and its difference taken, when it is first asked for.
class PendulumFrames {
public:
    // Makes the fixed face white until Draw gives it a background.
    void Create();
    // Makes every picture one for the beat period spid (milliseconds) over the background
    // (113 x 401) with the base (113 x 46, drawn with its transparency at row 355) in front,
    // at the device pixel ratio `ratio` (the face stays 113 x 401 logical pixels; the rod
    // and weight are drawn at the device resolution).
    void Draw(std::uint32_t spid, const TBitmap& background, const TBitmap& base,
              double ratio = 1.0);

    // The whole picture of `frame`.
    TBitmap Picture(int frame) const;
    // Turns `shown`, a whole picture of frame `from` of these pictures, into that of frame
    // `to`, changing only the pixels that differ, and gives the rectangles that hold them
    // (in device pixels).
    std::vector<QRect> Show(TBitmap& shown, int from, int to) const;

    // The bytes the pictures' differences and the fixed face hold.
    std::size_t Bytes() const;

private:
    // One picture's difference from the fixed face: for each row from `top` on, the
    // stretch [left, left + width) and where its pixels start in `pixels`.
    struct Patch {
        int top = 0;
        std::vector<std::uint16_t> left, width;
        std::vector<std::uint32_t> start;
        std::vector<std::uint8_t> indices; // into palette_, while it has at most 256 colours
        std::vector<QRgb> colours;         // once it has more
        int Rows() const { return static_cast<int>(left.size()); }
    };

    const Patch& patch(int frame) const;
    void takeDifference(Patch& p) const;
    // The colour's index in the palette, added when new; -1 when the palette is full.
    int paletteIndex(QRgb colour) const;
    void widen() const;
    QRgb pixel(const Patch& p, std::uint32_t i) const {
        return wide_ ? p.colours[i] : palette_[p.indices[i]];
    }
    void paint(QImage& image, const Patch& p) const;

    int weightDistance_ = 0;
    TBitmap face_; // the fixed face
    TBitmap base_; // in front of the rod
    bool drawn_ = false;
    mutable TBitmap scratch_; // a picture being drawn; released once all are
    mutable int pendingCount_ = 0;
    mutable std::array<bool, pendulum::kFrameCount> pending_{};
    mutable std::array<Patch, pendulum::kFrameCount> patches_;
    mutable std::vector<QRgb> palette_;
    mutable bool wide_ = false;
};

namespace pendulum {

// Draws one picture: background, rod with its rims, the weight with its upper edge at
// distance weightDistance from the pivot, the weight's rims, and the base.
void DrawFrame(TCanvas& canvas, const FrameGeometry& g, int weightDistance,
               const TBitmap& background, const TBitmap& base);

} // namespace pendulum
