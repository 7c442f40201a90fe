#pragma once

#include "metronome/PendulumGeometry.h"
#include "platform/TBitmap.h"

#include <array>
#include <cstdint>

// The 101 pictures of the metronome face, one per pendulum position, all drawn at once for
// a tempo so that the animation only has to choose one.
class PendulumFrames {
public:
    // Makes the 101 pictures, 113 x 401 each.
    void Create();
    // Draws every picture for the beat period spid (milliseconds) over the background
    // (113 x 401) with the base (113 x 46, drawn with its transparency at row 355) in front.
    void Draw(std::uint32_t spid, const TBitmap& background, const TBitmap& base);

    const TBitmap& operator[](int frame) const { return frames_[frame]; }
    TBitmap& operator[](int frame) { return frames_[frame]; }

private:
    std::array<TBitmap, pendulum::kFrameCount> frames_;
};

namespace pendulum {

// Draws one picture: background, rod with its rims, the weight with its upper edge at
// distance weightDistance from the pivot, the weight's rims, and the base.
void DrawFrame(TCanvas& canvas, const FrameGeometry& g, int weightDistance,
               const TBitmap& background, const TBitmap& base);

} // namespace pendulum
