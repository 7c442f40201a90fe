#pragma once

#include <cstdint>

// One run of reading, from a start to its end, as the reading session reports it once the
// run is over and the beat timer has stopped.
struct FinishedRun {
    // Why the run ended: the start/stop command (or anything that stops as it does: a
    // resize, a restart), a halt for a document about to be opened, the last line read, the
    // program's end.
    enum class Why { Stopped, Halted, EndOfDocument, Exit };

    Why why = Why::Stopped;
    // The positions (characters) where the run started and where it ended.
    std::int64_t fromPozic = 0;
    std::int64_t toPozic = 0;
    // The words the run read.
    std::int64_t words = 0;
    // When the run started, in ms since the epoch (also a seed for what follows a run), and
    // how long it lasted, in ms.
    std::int64_t startedMs = 0;
    std::int64_t lengthMs = 0;
};
