#pragma once

#include <cstdint>
#include <string>

struct LineRecord;

// The texts of the status bar's statistics panels (Windows-1251) and the moving averages of
// the reading speed. A page is 3000 characters.
namespace readstats {

constexpr std::int64_t kPageChars = 3000;

// Panel 1: characters, words and pages read.
std::string ReadStatusText(std::int64_t pozic, std::int64_t words);

// Moves the two averages towards the speed of the line just passed: a line takes two beats
// of spid milliseconds, each new line weighs 1/20. Unsigned 32-bit arithmetic.
void UpdateSpeed(std::uint32_t& wordsPerMin, std::uint32_t& lettersPerMin, const LineRecord& line,
                 std::uint32_t spid);

// Panel 2: words per minute when spidAccount is 0, letters per minute otherwise.
std::string SpeedText(std::uint32_t wordsPerMin, std::uint32_t lettersPerMin, int spidAccount);

// Whole seconds from start to now on the millisecond clock.
std::int64_t WholeSeconds(std::int64_t now, std::int64_t start);

// Panel 3: h:mm:ss with the hours unpadded.
std::string RunTimeText(std::int64_t seconds);
// Panel 4: hhh:mm:ss with at least three digits of hours.
std::string TotalTimeText(std::int64_t seconds);

} // namespace readstats
