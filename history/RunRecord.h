#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One run of reading: from a start to the moment reading stopped, kept in the history.
namespace history {

// How a run ended.
enum class RunEnd {
    Stopped = 0,       // the start button, the menu item, a resize or a restart
    EndOfDocument = 1, // the last line of the document was read
    Halted = 2,        // another document was being opened
    Exit = 3,          // the program ended while reading
};

// Page by page or a continuously scrolling column, as the display mode numbers them.
enum class RunMode { Pages = 0, Scrolling = 1 };

// The comprehension check made after a run: how many questions it asked and how many were
// answered right (0 <= correct <= items, items > 0).
struct CheckScore {
    int items = 0;
    int correct = 0;

    bool Valid() const { return items > 0 && correct >= 0 && correct <= items; }
    // The share answered right.
    double K() const { return items > 0 ? static_cast<double>(correct) / items : 0.0; }
    bool operator==(const CheckScore&) const = default;
};

struct RunRecord {
    std::int64_t id = 0;           // the row's number once stored
    std::int64_t startedUtcMs = 0; // wall-clock start, milliseconds since 1970 (UTC)
    int utcOffsetSec = 0;          // the local time's offset from UTC at the start
    std::int64_t durationMs = 0;
    std::int64_t chars = 0; // characters read (line advances passed)
    std::int64_t words = 0;
    std::int64_t lines = 0;
    int tempoStart = 0; // beats per minute
    int tempoEnd = 0;
    RunMode mode = RunMode::Pages;
    std::string document; // native path (UTF-8 bytes); empty for clipboard text
    RunEnd endedBy = RunEnd::Stopped;
    std::optional<CheckScore> check; // none when no check was made

    // Words per minute over the run; 0 for a run without duration.
    double WordsPerMinute() const {
        return durationMs > 0
                   ? static_cast<double>(words) * 60000.0 / static_cast<double>(durationMs)
                   : 0.0;
    }
};

// What the progress charts read of a run.
struct ChartRow {
    std::int64_t startedUtcMs = 0;
    int utcOffsetSec = 0;
    std::int64_t durationMs = 0;
    std::int64_t words = 0;
    int tempoEnd = 0;
    std::optional<CheckScore> check;

    double WordsPerMinute() const {
        return durationMs > 0
                   ? static_cast<double>(words) * 60000.0 / static_cast<double>(durationMs)
                   : 0.0;
    }
};

// Runs shorter than this are not kept: a start pressed by mistake is not a reading.
constexpr std::int64_t kShortestRunMs = 5000;

} // namespace history
