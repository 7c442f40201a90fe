#include "app/FormMetronomeHost.h"

#include "app/TForm1.h"
#include "metronome/PendulumSwing.h"

int FormMetronomeHost::BeatPeriod() const {
    return form_.Timer1_metranom->Interval();
}

void FormMetronomeHost::SetBeatPeriod(int ms) {
    form_.Timer1_metranom->SetInterval(ms);
}

bool FormMetronomeHost::BeatsOn() const {
    return form_.Timer1_metranom->Enabled();
}

void FormMetronomeHost::SetBeatsOn(bool on) {
    form_.Timer1_metranom->SetEnabled(on);
}

std::int64_t FormMetronomeHost::PendulumClock() const {
    return form_.PendulumClock;
}

void FormMetronomeHost::Swung(float seconds) {
    if (form_.View().Regim_skrol() != 1 || !form_.Running) return;
    const int row = pendulum::scrollRow(seconds, form_.View().Geo().LinePitch, form_.Spid());
    if (row <= form_.ScrollRow) return;
    form_.ScrollRow = row;
    form_.View().ShowScrollRows(row);
}
