#include "metronome/PendulumSwing.h"

#include <algorithm>
#include <cmath>

namespace pendulum {

float elapsedSeconds(std::int64_t now, std::int64_t pendulumClock) {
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
    return static_cast<int>(std::trunc(x * (linePitch * 500.0) / period + 0.5));
}

} // namespace pendulum
