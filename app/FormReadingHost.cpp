/*
 * Passes the reading session's events on to the run history, the metronome face, the start button,
 * the acceleration and the size panel. For the history, RunStarted() gives the tempo, mode and
 * document, LineRead() adds what was read, and RunEnded() gives the reason and the tempo at that
 * moment.
 */
#include "app/FormReadingHost.h"

#include "app/TForm1Widgets.h"
#include "history/RunLog.h"
#include "store/LiveSettings.h"

// Mode 1 is logged as scrolling and any other value as pages. For text from the clipboard the
// document's path is empty.
void FormReadingHost::RunStarted(int mode) {
    form_.RunLog().Started(form_.Spid(),
                           mode == 1 ? history::RunMode::Scrolling : history::RunMode::Pages,
                           form_.HistoryDocument());
}

// The history writes the run's row the moment the run ends.
void FormReadingHost::RunEnded(const FinishedRun& run) {
    // Stopped stands for any reason that none of the three checks below matches.
    history::RunEnd end = history::RunEnd::Stopped;
    if (run.why == FinishedRun::Why::Halted) end = history::RunEnd::Halted;
    if (run.why == FinishedRun::Why::EndOfDocument) end = history::RunEnd::EndOfDocument;
    if (run.why == FinishedRun::Why::Exit) end = history::RunEnd::Exit;
    form_.RunLog().Ended(end, form_.Spid(), form_.Live().Get(&StoredSettings::SaveStat));
}

void FormReadingHost::LineRead(int advance, int words) {
    form_.RunLog().LineRead(advance, words);
}

void FormReadingHost::Swinging(bool on) {
    if (on)
        form_.Face().StartSwinging();
    else
        form_.Face().StopSwinging();
}

void FormReadingHost::SwingOriginMoved() {
    form_.Face().SwingOriginMoved();
}

void FormReadingHost::Click() {
    form_.Face().Click();
}

void FormReadingHost::ShowRunning(bool running) {
    form_.ShowStartButton(running);
}

void FormReadingHost::AccelerationRunning(bool running) {
    form_.AccelerationRunningHook(running);
}

void FormReadingHost::DocumentShortened() {
    form_.ShowFileSize(0);
}
