#pragma once

#include <cmath>

// Device pixel ratios of off-screen pictures. Designed geometry stays in logical pixels; a
// picture at ratio r holds r device pixels per logical pixel in each direction. A logical
// edge at v lies on the device edge round(v * r), so logical pixel x covers the device
// columns [ToDevice(x), ToDevice(x + 1)): exactly r x r device pixels at whole ratios, one
// or two at a ratio such as 1.5.
namespace pixelratio {

constexpr double kMin = 0.25, kMax = 8.0;

// A usable ratio: anything not a number or outside [kMin, kMax] becomes 1 or the bound.
inline double Valid(double ratio) {
    if (!(ratio > 0)) return 1.0;
    return ratio < kMin ? kMin : ratio > kMax ? kMax : ratio;
}

// Far edges saturate at +-kFar rather than overflow.
constexpr double kFar = 1 << 30;

inline int ToDevice(int logical, double ratio) {
    if (ratio == 1.0) return logical;
    const double v = std::floor(logical * ratio + 0.5);
    return static_cast<int>(v > kFar ? kFar : v < -kFar ? -kFar : v);
}

// The logical size of a picture that is `device` device pixels wide at `ratio`.
inline int ToLogical(int device, double ratio) {
    if (ratio == 1.0) return device;
    return static_cast<int>(std::floor(device / ratio + 0.5));
}

} // namespace pixelratio
