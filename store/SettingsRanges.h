#pragma once

#include <cstdint>

// Stored values outside their meaningful range load as the nearest sound value, so a
// damaged or hand-edited store never gives the program a divisor of 0 or a window it
// cannot show.
namespace settingsranges {

constexpr int kNoLimit = 1000;
// The designed margin around the text, in pixels, on each side.
constexpr int kDesignedMargin = 14;

// Words, lines or characters per line: at least 1.
int Limit(int stored);
// Alignment 0..3; anything else reads as left (2), as the composer treats it.
int Alignment(int stored);
// Display mode: 1 is continuous scrolling, anything else page by page (0).
int DisplayMode(int stored);
// Recent documents shown in the menu: 0..9.
int RecentCount(int stored);
// Colours keep their low 24 bits.
std::int32_t Colour(std::int32_t stored);
// The beat period: at least 120 ms (500 beats per minute, the fastest the settings allow)
// and at most 60000 ms (one beat per minute).
int Spid(int stored);
// Reading position and word count: never negative.
std::int64_t Count(std::int64_t stored);
// Window size: at least the minimum.
int AtLeast(int stored, int minimum);
// The total reading time in seconds: never negative.
int NotNegative(int stored);
// A font's character set is one byte.
int Charset(int stored);
// Minutes between two acceleration steps: the dialog's range 1..32000 (0 would make every
// tick a step).
int AccelerationInterval(int stored);

} // namespace settingsranges
