#pragma once

#include "metronome/PendulumGeometry.h"
#include "platform/TBitmap.h"

#include <array>
#include <cstdint>

// The 101 pictures of the metronome face, one per pendulum position, for a tempo, so that
// the animation only has to choose one. Over an opaque background of the face's size each
// picture is drawn when it is first asked for, so a tempo costs only the pictures shown;
// over any other background all are drawn at once on the pictures before, as they layer.
class PendulumFrames {
public:
    // Makes the 101 pictures, 113 x 401 each (white until drawn).
    void Create();
    // Draws every picture for the beat period spid (milliseconds) over the background
    // (113 x 401) with the base (113 x 46, drawn with its transparency at row 355) in front.
    void Draw(std::uint32_t spid, const TBitmap& background, const TBitmap& base);

    const TBitmap& operator[](int frame) const { return Frame(frame); }
    TBitmap& operator[](int frame) { return Frame(frame); }

private:
    TBitmap& Frame(int frame) const;

    bool created_ = false;
    // What the pictures still to be drawn are drawn from.
    int weightDistance_ = 0;
    TBitmap background_, base_;
    mutable std::array<bool, pendulum::kFrameCount> pending_{};
    mutable std::array<TBitmap, pendulum::kFrameCount> frames_;
};

namespace pendulum {

// Draws one picture: background, rod with its rims, the weight with its upper edge at
// distance weightDistance from the pivot, the weight's rims, and the base.
void DrawFrame(TCanvas& canvas, const FrameGeometry& g, int weightDistance,
               const TBitmap& background, const TBitmap& base);

} // namespace pendulum
