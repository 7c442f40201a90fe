/*
 * Gathers one run at a time: Started opens a fresh record, LineRead adds to it, and Ended
 * completes it and hands it out. Without an open run the last two change nothing.
 */
#include "history/RunTracker.h"

#include <utility>

namespace history {

void RunTracker::Started(Start start) {
    running_ = true;
    // The duration is measured from this clock, so resetting the wall clock during a run does not
    // distort it.
    startClock_ = start.clockMs;
    record_ = RunRecord{};
    record_.startedUtcMs = start.startedUtcMs;
    record_.utcOffsetSec = start.utcOffsetSec;
    record_.tempoStart = start.tempo;
    record_.mode = start.mode;
    record_.document = std::move(start.document);
}

void RunTracker::LineRead(std::int64_t chars, std::int64_t words) {
    if (!running_) return;
    record_.chars += chars;
    record_.words += words;
    ++record_.lines;
}

std::optional<RunRecord> RunTracker::Ended(RunEnd how, std::int64_t clockMs, int tempo) {
    if (!running_) return std::nullopt;
    running_ = false;
    // A clock that went back (it cannot, but a test's may) gives an empty run, not a negative.
    const std::int64_t duration = clockMs > startClock_ ? clockMs - startClock_ : 0;
    if (duration < kShortestRunMs) return std::nullopt;
    // The moved-from record_ is not read again before Started replaces it.
    RunRecord done = std::move(record_);
    done.durationMs = duration;
    done.tempoEnd = tempo;
    done.endedBy = how;
    return done;
}

} // namespace history
