/*
 * Converts between beat periods and tempos by truncating integer division, with divisors raised to
 * at least 1.
 */
#include "metronome/Tempo.h"

#include <algorithm>

namespace tempo {

std::uint32_t beatsPerMinute(std::uint32_t spid) {
    return 60000u / std::max(spid, 1u);
}

std::uint32_t hundredthsPerMinute(std::uint32_t spid) {
    return 6000000u / std::max(spid, 1u);
}

std::uint32_t spidFromBeats(std::uint32_t beats) {
    return 60000u / std::max(beats, 1u);
}

std::uint32_t spidFromTwentieths(std::uint32_t twentieths) {
    return 1200000u / std::max(twentieths, 1u);
}

std::uint32_t spidOneBeatFaster(std::uint32_t spid) {
    // Spid 500 reads as 12000 hundredths; 6000000 / 12100 gives 495.
    return std::max(6000000u / (hundredthsPerMinute(spid) + 100u), 1u);
}

std::uint32_t shownBeats(std::uint32_t spid) {
    return std::min(beatsPerMinute(spid), kScaleEnd);
}

int weightDistance(std::uint32_t spid) {
    // The cast comes before the subtraction, which would otherwise be done unsigned.
    return 400 - static_cast<int>(shownBeats(spid));
}

} // namespace tempo
