/*
 * Gives the metronome face the beat period, beat timer and pendulum clock of the reading session,
 * holding only a reference to the form, which must outlive it.
 */
#include "app/FormMetronomeHost.h"

#include "app/TForm1.h"

int FormMetronomeHost::BeatPeriod() const {
    return form_.Session().Tempo().Spid();
}

void FormMetronomeHost::SetBeatPeriod(int ms) {
    form_.Session().Tempo().SetSpid(ms);
}

bool FormMetronomeHost::BeatsOn() const {
    return form_.Session().BeatTimer().Enabled();
}

void FormMetronomeHost::SetBeatsOn(bool on) {
    form_.Session().BeatTimer().SetEnabled(on);
}

std::int64_t FormMetronomeHost::PendulumClock() const {
    return form_.Session().PendulumClock();
}

// The period is read at each call, so a tempo changed during a run counts from the next swing.
bool FormMetronomeHost::Swung(float seconds) {
    return form_.Session().Swung(seconds, form_.Spid());
}

std::int64_t FormMetronomeHost::NextScrollStep(std::int64_t now) const {
    return form_.Session().NextScrollStep(now, form_.Spid());
}
