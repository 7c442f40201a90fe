/*
 * Maps clock readings to a picture offset or a scroll row, and searches ahead for the reading
 * where either changes. The searches call the same functions that give the shown values, so both
 * round alike.
 */
#include "metronome/PendulumSwing.h"

#include <algorithm>
#include <cmath>

namespace pendulum {

float elapsedSeconds(std::int64_t now, std::int64_t pendulumClock) {
    // The clock readings are subtracted as integers first; large readings would lose milliseconds
    // in a float.
    return static_cast<float>(static_cast<double>(now - pendulumClock) * 0.001);
}

int offsetFromSine(double sine) {
    return static_cast<int>(std::trunc(50.0 * sine + 0.5));
}

int swingOffset(float x, std::uint32_t spid) {
    const double period = std::max(spid, 1u);
    return offsetFromSine(std::sin(x * 1000.0 * kSwingPi / period));
}

int scrollRow(float x, int linePitch, std::uint32_t spid) {
    const double period = std::max(spid, 1u);
    // With linePitch 20 and spid 500, x = 1 gives 20.5, so row 20 after two beats.
    return static_cast<int>(std::trunc(x * (linePitch * 500.0) / period + 0.5));
}

std::int64_t nextOffsetChange(std::int64_t now, std::int64_t origin, std::uint32_t spid, int shown,
                              int horizon) {
    for (std::int64_t t = now; t < now + horizon; ++t) {
        if (swingOffset(elapsedSeconds(t, origin), spid) != shown) return t;
    }
    return now + horizon;
}

std::int64_t nextScrollStep(std::int64_t now, std::int64_t origin, int linePitch,
                            std::uint32_t spid, int row, int horizon) {
    for (std::int64_t t = now; t < now + horizon; ++t) {
        if (scrollRow(elapsedSeconds(t, origin), linePitch, spid) > row) return t;
    }
    return now + horizon;
}

} // namespace pendulum
