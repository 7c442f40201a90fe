#pragma once

#include "platform/TTimer.h"

#include <cstdint>
#include <functional>

// Automatic acceleration: one beat per minute faster after every accelerationInterval
// minutes of reading. The countdown runs only while reading runs and keeps the remaining
// time across stops (and, through accelerationRest, across runs of the program).
class Acceleration {
public:
    Acceleration();

    bool acceleration = false;
    int accelerationInterval = 20; // minutes
    // Paused: seconds left until the next step. Armed: the clock (ms) when it was armed.
    std::int64_t accelerationRest = 20;
    bool AccelerationArmed = false;

    // The countdown; its tick is the step.
    TTimer Timer_acceleration;
    // Runs at every step (the owner makes the tempo faster there).
    std::function<void()> OnStep;

    // The stored rest in whole seconds, at most one full interval.
    static std::int64_t RestFromStored(double stored, int interval);

    // Called at every start (running true) and stop of reading; with query true it only
    // reports whether the countdown is armed.
    bool AccelerationRunning(bool running, bool query);
    // The acceleration box: ticking it while reading runs arms the countdown with the
    // remaining time; unticking it while armed keeps the remaining time, as a stop does.
    void SetAcceleration(bool on, bool readingRuns);
    // Seconds left now: computed from the arming time while armed, else the paused rest.
    std::int64_t SecondsLeft() const;
    // The countdown's tick.
    void Timer_accelerationTimer();

private:
    std::int64_t secondsLeftWhileArmed() const;
};
