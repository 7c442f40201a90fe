#pragma once

#include <cstdint>

// The arithmetic of the 5 ms animation tick: which picture the swinging pendulum shows and,
// in continuous display mode, how far the page has scrolled since the last line-start beat.
namespace pendulum {

// The phase constant of the swing; deliberately not pi (3.14159265...), so the swing drifts
// as the face always has.
constexpr double kSwingPi = 3.1415923565;

// Seconds since the pendulum's clock origin, rounded to single precision.
float elapsedSeconds(std::int64_t now, std::int64_t pendulumClock);

// The offset of the picture from the upright one for a sine value: trunc(50 s + 0.5), so
// -1 gives -49 and +1 gives 50.
int offsetFromSine(double sine);

// The offset (-49..50) at x seconds into a swing whose beat period is spid milliseconds:
// the pendulum passes upright on every beat, right during the first beat after the origin
// and left during the second.
int swingOffset(float x, std::uint32_t spid);

// The rows of the continuous scroll painted x seconds after a line-start beat:
// trunc(x * linePitch * 500 / spid + 0.5), growing from 0 to linePitch over two beats.
int scrollRow(float x, int linePitch, std::uint32_t spid);

// When the picture next changes, so that the animation sleeps until then instead of asking
// every few milliseconds. Both are functions of the clock alone, found by stepping through
// the clock's milliseconds from `now` (a step is one sine, so finding costs no more than
// ticking every millisecond would), never further than `horizon` milliseconds. A swing so
// slow that nothing changes for longer wakes once in kLookAheadMs to look again.
constexpr int kLookAheadMs = 1000;

// The first clock reading from `now` on whose offset differs from `shown`; now + horizon
// when there is none before.
std::int64_t nextOffsetChange(std::int64_t now, std::int64_t origin, std::uint32_t spid, int shown,
                              int horizon);

// The first clock reading from `now` on whose scroll row exceeds `row`; now + horizon when
// there is none before.
std::int64_t nextScrollStep(std::int64_t now, std::int64_t origin, int linePitch,
                            std::uint32_t spid, int row, int horizon);

} // namespace pendulum
