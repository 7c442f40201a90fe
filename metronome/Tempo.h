#pragma once

#include <cstdint>

// The tempo is the beat timer's period `Spid` in whole milliseconds per beat; every reader
// converts from it with integer division that truncates.
namespace tempo {

// A period of 0 cannot occur (the beat timer needs at least 1 ms); it reads as 1 ms so that
// no conversion divides by zero.
std::uint32_t beatsPerMinute(std::uint32_t spid);      // 60000 / Spid
std::uint32_t hundredthsPerMinute(std::uint32_t spid); // 6000000 / Spid
// Periods from tempos; a tempo of 0 reads as 1 (the slowest period).
std::uint32_t spidFromBeats(std::uint32_t beats);           // 60000 / n
std::uint32_t spidFromTwentieths(std::uint32_t twentieths); // 1200000 / a
// One beat per minute faster: 6000000 / (6000000 / Spid + 100), never below 1 ms.
std::uint32_t spidOneBeatFaster(std::uint32_t spid);

// The scale's last value. Further down the weight would sink behind the metronome's base
// (and above 400 below the pivot, off the face), out of sight and out of the pointer's reach;
// a faster tempo shows the weight here, at the scale's end.
constexpr std::uint32_t kScaleEnd = 350;

// The tempo the weight stands at: whole beats per minute, at most kScaleEnd.
std::uint32_t shownBeats(std::uint32_t spid);

// M: the distance from the pivot, in the steps of the pendulum's rod, of the weight's upper
// edge: 400 - shownBeats, so never less than 400 - kScaleEnd.
int weightDistance(std::uint32_t spid);

} // namespace tempo
