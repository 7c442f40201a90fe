/*
 * Turns a frame number into the rod's top and direction in single precision, then maps distances
 * along and across the rod to truncated pixels.
 */
#include "metronome/PendulumGeometry.h"

#include <cmath>

namespace pendulum {

Point toPixel(double x, double y) {
    return {static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y))};
}

FrameGeometry::FrameGeometry(int i) : frame(i), xt(i + 6) {
    const double lean = i - 50;
    // Frame 50 gives 400 - 394 = 6; frame 0 gives 400 - 390.8, truncated to 9.
    d = static_cast<int>(std::trunc(400.0 - std::sqrt(155236.0 - lean * lean)));
    A = static_cast<float>((50.0 - i) / kRodLength);
    B = static_cast<float>((397.0 - d) / kRodLength);
}

Point FrameGeometry::Left(double p, double h) const {
    return toPixel(kPivotX - A * p - h * B, kPivotY - B * p + h * A);
}

Point FrameGeometry::Right(double p, double h) const {
    return toPixel(kPivotX - A * p + h * B, kPivotY - B * p - h * A);
}

} // namespace pendulum
