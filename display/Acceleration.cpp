/*
 * Counts down reading time to the next tempo step, pausing when reading stops. accelerationRest
 * holds seconds while paused but a clock stamp in milliseconds while armed, so each switch between
 * the states must convert it. Ticks restart the full interval before calling OnStep.
 */
#include "display/Acceleration.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

namespace {

// A countdown overdue by a late tick has no time left, not a negative amount.
int restToInterval(std::int64_t seconds) {
    return static_cast<int>(std::clamp<std::int64_t>(seconds, 0, INT32_MAX / 1000) * 1000);
}

} // namespace

Acceleration::Acceleration() : Timer_acceleration(nullptr, 1000, false) {
    Timer_acceleration.OnTimer = [this] { Timer_accelerationTimer(); };
}

std::int64_t Acceleration::RestFromStored(double stored, int interval) {
    const std::int64_t full = std::int64_t(interval) * 60;
    if (!std::isfinite(stored)) return full;
    // Bounded before the cast, since converting an out-of-range double to an integer is undefined.
    const double whole = std::trunc(std::clamp(stored, -1e15, 1e15));
    return std::min(static_cast<std::int64_t>(whole), full);
}

std::int64_t Acceleration::secondsLeftWhileArmed() const {
    const double elapsed = double(platform::msClock() - accelerationRest) * 0.001;
    // Armed with 90 s and 30.5 s elapsed, this gives 59.
    return static_cast<std::int64_t>(std::trunc(Timer_acceleration.Interval() / 1000 - elapsed));
}

bool Acceleration::AccelerationRunning(bool running, bool query) {
    if (!acceleration) AccelerationArmed = false;
    if (query) return AccelerationArmed;
    if (acceleration) {
        if (running && !Timer_acceleration.Enabled()) {
            // The seconds must be read before the stamp overwrites them below.
            Timer_acceleration.SetInterval(restToInterval(accelerationRest));
            Timer_acceleration.SetEnabled(true);
            accelerationRest = platform::msClock();
        } else if (!running && Timer_acceleration.Enabled()) {
            accelerationRest = secondsLeftWhileArmed();
            Timer_acceleration.SetEnabled(false);
        }
        AccelerationArmed = running;
    }
    return AccelerationArmed;
}

void Acceleration::SetAcceleration(bool on, bool readingRuns) {
    if (on) {
        acceleration = true;
        if (readingRuns) AccelerationRunning(true, false);
    } else {
        // Pausing must precede clearing the flag: with acceleration off, AccelerationRunning skips
        // saving the rest, and the clock stamp would remain as seconds.
        if (acceleration && readingRuns) AccelerationRunning(false, false);
        acceleration = false;
        Timer_acceleration.SetEnabled(false);
        AccelerationArmed = false;
    }
}

std::int64_t Acceleration::SecondsLeft() const {
    return AccelerationArmed && Timer_acceleration.Enabled() ? secondsLeftWhileArmed()
                                                             : accelerationRest;
}

void Acceleration::Timer_accelerationTimer() {
    // A fresh stamp goes with the full interval, so SecondsLeft is already right inside OnStep.
    accelerationRest = platform::msClock();
    Timer_acceleration.SetInterval(restToInterval(std::int64_t(accelerationInterval) * 60));
    if (OnStep) OnStep();
}
