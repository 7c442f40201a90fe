#pragma once

#include "metronome/MetronomeHost.h"

class TForm1;

// The metronome face's view of the reading session, over the main window.
class FormMetronomeHost : public MetronomeHost {
public:
    explicit FormMetronomeHost(TForm1& form) : form_(form) {}

    int BeatPeriod() const override;
    void SetBeatPeriod(int ms) override;
    bool BeatsOn() const override;
    void SetBeatsOn(bool on) override;
    std::int64_t PendulumClock() const override;
    // In continuous mode the text moves up between beats, in step with the swing.
    bool Swung(float seconds) override;
    std::int64_t NextScrollStep(std::int64_t now) const override;

private:
    TForm1& form_;
};
