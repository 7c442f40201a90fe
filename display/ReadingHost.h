#pragma once

#include "source/FinishedRun.h"

#include <cstdint>

// What the reading session tells the rest of the program: the history of runs, the
// metronome's swing and click, the start button's glyph, the dialog's automatic
// acceleration and the document's size panel. The main window implements it.
class ReadingHost {
public:
    virtual ~ReadingHost() = default;

    // A run began in display mode `mode`; a line was read; the run ended, told once, at
    // once, after the beat timer has stopped (the history writes the run's row here; the
    // document tells everyone else at the next turn of the event loop).
    virtual void RunStarted(int mode) = 0;
    virtual void RunEnded(const FinishedRun& run) = 0;
    virtual void LineRead(int advance, int words) = 0;

    // The pendulum swings while reading runs and stands upright when it stops.
    virtual void Swinging(bool on) = 0;
    // A line-start beat took the clock as the swing's new origin.
    virtual void SwingOriginMoved() {}
    // The click of a beat.
    virtual void Click() = 0;
    // The start button shows what a press does.
    virtual void ShowRunning(bool running) = 0;
    // Reading started or stopped, for the automatic acceleration.
    virtual void AccelerationRunning(bool running) = 0;
    // The document turned out shorter than its length (the file was shortened while read).
    virtual void DocumentShortened() = 0;
};
