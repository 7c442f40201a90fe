#pragma once

#include "display/ReadingHost.h"

class TForm1;

// The reading session's view of the rest of the program, over the main window: the history
// of runs, the metronome face, the start button, the dialog's acceleration and the size
// panel.
class FormReadingHost : public ReadingHost {
public:
    explicit FormReadingHost(TForm1& form) : form_(form) {}

    void RunStarted(int mode) override;
    void RunEnded(const FinishedRun& run) override;
    void LineRead(int advance, int words) override;
    void Swinging(bool on) override;
    void SwingOriginMoved() override;
    void Click() override;
    void ShowRunning(bool running) override;
    void AccelerationRunning(bool running) override;
    void DocumentShortened() override;

private:
    TForm1& form_;
};
