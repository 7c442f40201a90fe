#pragma once

#include "history/RunRecord.h"

#include <cstdint>
#include <optional>
#include <string>

namespace history {

// Follows one run of reading from its start to its end and makes its record. Pure: the
// caller passes the clocks, the tempo and what was read; nothing is stored here.
class RunTracker {
public:
    struct Start {
        std::int64_t clockMs = 0;      // monotonic clock at the start
        std::int64_t startedUtcMs = 0; // wall clock at the start
        int utcOffsetSec = 0;
        int tempo = 0; // beats per minute
        RunMode mode = RunMode::Pages;
        std::string document;
    };

    // Starts a run; a run still open is dropped (its end was never reported).
    void Started(Start start);
    // A line was passed while the run is open: its advance in characters and its words.
    void LineRead(std::int64_t chars, std::int64_t words);
    // Ends the open run. Its record, or nothing when no run was open or it was shorter than
    // kShortestRunMs. The tracker is idle afterwards.
    std::optional<RunRecord> Ended(RunEnd how, std::int64_t clockMs, int tempo);
    bool Running() const { return running_; }

private:
    bool running_ = false;
    std::int64_t startClock_ = 0;
    RunRecord record_;
};

} // namespace history
