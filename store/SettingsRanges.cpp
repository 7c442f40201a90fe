/*
 * Pure functions that bring a stored number into its permitted range by clamping, masking or
 * falling back to a fixed value, so nothing is rejected or reported.
 */
#include "store/SettingsRanges.h"

#include <algorithm>

namespace settingsranges {

int Limit(int stored) {
    return std::max(stored, 1);
}
int Alignment(int stored) {
    return stored >= 0 && stored <= 3 ? stored : 2;
}
int DisplayMode(int stored) {
    return stored == 1 ? 1 : 0;
}
int RecentCount(int stored) {
    return std::clamp(stored, 0, 9);
}
// Masking also removes the sign: -1 becomes 0xFFFFFF, so the result is 0..0xFFFFFF for negative
// input too.
std::int32_t Colour(std::int32_t stored) {
    return stored & 0xFFFFFF;
}
int Spid(int stored) {
    return std::clamp(stored, 120, 60000);
}
std::int64_t Count(std::int64_t stored) {
    return std::max<std::int64_t>(stored, 0);
}
int AtLeast(int stored, int minimum) {
    return std::max(stored, minimum);
}
int NotNegative(int stored) {
    return std::max(stored, 0);
}
int Charset(int stored) {
    return stored & 0xFF;
}
int AccelerationInterval(int stored) {
    return std::clamp(stored, 1, 32000);
}

} // namespace settingsranges
