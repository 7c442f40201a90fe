#pragma once

#include <cstdint>
#include <optional>

// Dragging the metronome's weight with the mouse. The pendulum turns to follow the pointer;
// once the pointer has caught the weight (its distance from the pivot lies on the weight),
// moving it along the rod sets the tempo, as on a mechanical metronome: away from the pivot
// is slower, toward it faster.
namespace pendulum {

// The pointer seen from the pivot (56, 397): the picture that points at it and its distance
// from the top of the scale (dd = trunc(400 - distance), in beats per minute).
struct PointerOnArc {
    int frame; // may lie outside 0..100 when the pointer is far to a side
    int dd;
};
// Nothing for a pointer exactly on the pivot.
std::optional<PointerOnArc> pointerOnArc(int x, int y);

class WeightDrag {
public:
    bool DraggingWeight = false;
    bool BeatTimerWasOn = false;
    int WeightGrabbed = 0;
    int GrabOffset = 0; // 1..23 below the weight's upper edge
    // The weight was caught at the scale's end standing for a faster tempo: that tempo stays
    // until the pointer takes the weight up onto the scale.
    bool KeepFasterTempo = false;

    // What a pointer move asks of the face: the picture to show (if any) and the new beat
    // period (if the tempo changes).
    struct Move {
        std::optional<int> frame;
        std::optional<std::uint32_t> spid;
    };

    // A button went down on the face; beatTimerOn says whether reading ran.
    void ButtonDown(bool beatTimerOn);
    // The pointer moved to (x, y) in the face's pixels while the period is spid.
    Move PointerMoved(int x, int y, std::uint32_t spid);
    // The button went up; returns whether beats and animation resume.
    bool ButtonUp();
};

} // namespace pendulum
