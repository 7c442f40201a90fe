/*
 * Converts between the tempo Spid and two slider positions by integer division, keeping each
 * divisor above zero by a clamp or an early return.
 */
#include "settings_dialog/SpeedPage.h"

#include <algorithm>

namespace speedpage {

int CoarsePosition(int spid) {
    return std::clamp(60000 / std::max(spid, 1), kCoarseMin, kCoarseMax);
}

int CoarseClamped(int coarse) {
    return std::clamp(coarse, 6, 495);
}

int SpidFromCoarse(int coarse) {
    return 60000 / std::clamp(coarse, kCoarseMin, kCoarseMax);
}

int FinePosition(int coarse, int spid) {
    spid = std::max(spid, 1);
    int fine = 0;
    if (coarse >= 496) fine = 1200000 / spid - 9900;
    if (coarse < 6) fine = 1200000 / spid - 120;
    return std::clamp(fine, kFineMin, kFineMax);
}

int SpidFromFine(int coarse, int fine) {
    // The end bases are 20 * 495 and 20 * 6, so coarse 500 with fine 100 gives 10000 and Spid 120.
    const int base = coarse >= 496 ? 9900 : coarse < 6 ? 120 : 20 * coarse;
    const int a = std::clamp(fine + base, 20, 10000);
    return 1200000 / a;
}

std::array<int, 5> TempoDigits(int spid) {
    const int h = 6000000 / std::max(spid, 1);
    return {h / 10000 % 10, h / 1000 % 10, h / 100 % 10, h / 10 % 10, h % 10};
}

int AcceleratedSpid(int spid) {
    if (spid <= kFastestSpid) return spid;
    // Spid 1000 is 6000 hundredths; 6100 gives 983.
    return std::max(kFastestSpid, 6000000 / (6000000 / spid + 100));
}

} // namespace speedpage
