/*
 * Turns the reading statistics into status bar texts and smooths the speed figures. Nothing is
 * stored here: the caller keeps the averages and passes them by reference, and the labels come
 * from Rus().
 */
#include "display/ReadingStats.h"

#include "display/LineComposer.h"
#include "text/Text.h"

#include <algorithm>

namespace readstats {

namespace {

std::string twoDigits(std::int64_t v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// Leaves the hours out, so both callers put s / 3600 in front: 3725 gives ":02:05".
std::string minutesSeconds(std::int64_t s) {
    return ":" + twoDigits((s % 3600) / 60) + ":" + twoDigits(s % 60);
}

} // namespace

std::string ReadStatusText(std::int64_t pozic, std::int64_t words) {
    return Rus().ReadLabel + std::to_string(pozic) + " (" + std::to_string(words) +
           Rus().WordsEqLabel + std::to_string(pozic / kPageChars) + Rus().PagesLabel + ")";
}

void UpdateSpeed(std::uint32_t& wordsPerMin, std::uint32_t& lettersPerMin, const LineRecord& line,
                 std::uint32_t spid) {
    // A beat period of 0 cannot run; it must not divide by zero either.
    spid = std::max<std::uint32_t>(spid, 1);
    const std::uint32_t words = static_cast<std::uint32_t>(std::max(line.LineWords, 0));
    // A line that holds no character (nothing but skipped separators) has no letters.
    const std::uint32_t letters = static_cast<std::uint32_t>(std::max(line.LineChars - 1, 0));
    // Two beats of spid ms make 60000 / (2 * spid) lines a minute, hence 30000: 8 words at 900 ms
    // give 266.
    const std::uint32_t wordSample = (30000u * words) / spid;
    const std::uint32_t letterSample = (30000u * letters) / spid;
    // The division drops the fraction, so a sample of 266 leaves an average of 260 at (266 + 4940)
    // / 20 = 260.
    wordsPerMin = (wordSample + 19u * wordsPerMin) / 20u;
    lettersPerMin = (letterSample + 19u * lettersPerMin) / 20u;
}

std::string SpeedText(std::uint32_t wordsPerMin, std::uint32_t lettersPerMin, int spidAccount) {
    if (spidAccount == 0) return std::to_string(wordsPerMin) + Rus().WordsPerMinLabel;
    return std::to_string(lettersPerMin) + Rus().LettersPerMinLabel;
}

std::int64_t WholeSeconds(std::int64_t now, std::int64_t start) {
    // The cast cuts towards zero: 1999 ms count as 1 second.
    return static_cast<std::int64_t>(static_cast<double>(now - start) * 0.001);
}

std::string RunTimeText(std::int64_t s) {
    return std::to_string(s / 3600) + minutesSeconds(s);
}

std::string TotalTimeText(std::int64_t s) {
    const std::int64_t hours = s / 3600;
    // Pads by hand to three digits: 7 gives "007", 45 gives "045".
    const char* prefix = hours < 10 ? "00" : hours < 100 ? "0" : "";
    return prefix + std::to_string(hours) + minutesSeconds(s);
}

} // namespace readstats
