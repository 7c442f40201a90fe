#pragma once

#include <cstdint>

// What the metronome face needs of the reading session. The tempo is the beat timer's
// period, so the face reads and sets it here; the swing's phase counts from the clock
// reading of the last line-start beat; and each animation tick tells the session how far
// the swing has gone, so that the text can scroll between beats, and asks it when the text
// next moves, so that the tick comes no sooner than something changes.
class MetronomeHost {
public:
    virtual ~MetronomeHost() = default;

    // The beat timer's period in milliseconds, and whether it runs.
    virtual int BeatPeriod() const = 0;
    virtual void SetBeatPeriod(int ms) = 0;
    virtual bool BeatsOn() const = 0;
    virtual void SetBeatsOn(bool on) = 0;

    // The clock reading at the last line-start beat: the origin of the swing's phase.
    virtual std::int64_t PendulumClock() const = 0;

    // Runs on every animation tick, seconds after the swing's origin; true when the text
    // moved.
    virtual bool Swung(float seconds) = 0;
    // The clock reading, from `now` on, at which the text next moves; -1 when it does not
    // scroll.
    virtual std::int64_t NextScrollStep(std::int64_t now) const = 0;
};
