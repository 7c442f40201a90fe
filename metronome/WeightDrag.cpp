/*
 * Translates pointer positions into a picture and, once the weight is caught, a beat period.
 * ButtonDown must come first, since moves are ignored until it sets DraggingWeight; ButtonUp ends
 * the drag and hands back the timer state saved at its start.
 */
#include "metronome/WeightDrag.h"

#include "metronome/PendulumGeometry.h"
#include "metronome/Tempo.h"

#include <cmath>

namespace pendulum {

std::optional<PointerOnArc> pointerOnArc(int x, int y) {
    const float a = static_cast<float>(kPivotX - x);
    const float b = static_cast<float>(kPivotY - y);
    const float dist = static_cast<float>(std::sqrt(double{a} * a + double{b} * b));
    if (dist == 0.0f) return std::nullopt;
    const float u = a / dist;
    // 56 (the pivot's x), not 50 (the upright picture): the face has always turned so.
    const int frame = static_cast<int>(std::trunc(56.0 - double{u} * kRodLength));
    // Pointer (56, 107) is 290 from the pivot, so dd is 110.
    const int dd = static_cast<int>(std::trunc(400.0 - double{dist}));
    return PointerOnArc{frame, dd};
}

void WeightDrag::ButtonDown(bool beatTimerOn) {
    DraggingWeight = true;
    BeatTimerWasOn = beatTimerOn;
    WeightGrabbed = 0;
    KeepFasterTempo = false;
}

WeightDrag::Move WeightDrag::PointerMoved(int x, int y, std::uint32_t spid) {
    Move move;
    if (!DraggingWeight) return move;
    const std::optional<PointerOnArc> at = pointerOnArc(x, y);
    if (!at) return move;
    // Beyond the outermost pictures the swing stops at the end one, and the weight is neither
    // caught nor moved.
    if (at->frame < 0) {
        move.frame = 0;
        return move;
    }
    if (at->frame > kFrameCount - 1) {
        move.frame = kFrameCount - 1;
        return move;
    }
    // The weight is caught where it is drawn.
    const int T = static_cast<int>(tempo::shownBeats(spid));
    if (WeightGrabbed == 0 && T < at->dd && at->dd < T + 24) {
        // The offset keeps the weight from jumping to the pointer. With T = 100 and dd = 110 it is
        // 10; moving on to dd = 130 gives n = 120 and a period of 500 ms.
        GrabOffset = at->dd - T;
        WeightGrabbed = 1;
        KeepFasterTempo = tempo::beatsPerMinute(spid) > tempo::kScaleEnd;
    }
    if (WeightGrabbed == 1) {
        const int n = at->dd - GrabOffset;
        // Outside 1..60000 the period would no longer be a whole number of at least 1 ms, so
        // picture and tempo both stay.
        if (n < 1 || n > 60000) return move;
        if (KeepFasterTempo && n >= static_cast<int>(tempo::kScaleEnd)) {
            move.frame = at->frame;
            return move;
        }
        KeepFasterTempo = false;
        move.spid = tempo::spidFromBeats(static_cast<std::uint32_t>(n));
    }
    move.frame = at->frame;
    return move;
}

bool WeightDrag::ButtonUp() {
    DraggingWeight = false;
    return BeatTimerWasOn;
}

} // namespace pendulum
