#pragma once

#include "display/ReadingHost.h"
#include "display/ReadingTempo.h"
#include "source/FinishedRun.h"
#include "source/ReadingControl.h"

#include <cstdint>
#include <utility>
#include <vector>

class QAction;
class QObject;
class QTimer;
class QWidget;
class ReadingDocument;
class TBukPozic;
class TStatusBar;
class TTimer;
class TextView;
struct LineRecord;

// What the reading session works with, handed over by the window that owns it.
struct ReadingSessionContext {
    QObject* Owner = nullptr;          // parent of the timers
    TextView* View = nullptr;          // draws the screens and the target
    QWidget* IndicatorPanel = nullptr; // the panel the position indicator is placed on
    TStatusBar* StatusBar = nullptr;
    QAction* StartItem = nullptr;        // start/stop: its caption says what a press does
    ReadingDocument* Document = nullptr; // the reader, the place and whether one is loaded
    int BeatPeriod = 0;                  // the first tempo (Spid, ms)
    ReadingHost* Host = nullptr;
};

// The reading session: whether reading runs, the beat loop that moves the target between the
// ends of the lines and the document's place with it, the beat timer, the position
// indicator, the statistics in the status bar and paging by screens. The place itself
// (Pozic, WWord, the length) is the document's (source/ReadingDocument.h).
//
// The reader stands at Pozic whenever reading does not run: every change of the position
// while stopped ends with the document's SeekReader.
//
// Each run ends once: the beat timer stops, the host hears of it at once (the history) and
// the document tells its listeners at the next turn of the event loop.
//
// While reading does not run and a document is loaded, the text area shows the screen a
// start would show first, laid out as the area is now: after a document is loaded and after
// every change of the layout (ShowStoppedScreenSoon). With no document it is empty.
class ReadingSession : public ReadingControl {
public:
    explicit ReadingSession(const ReadingSessionContext& context);
    ReadingSession(const ReadingSession&) = delete;
    ReadingSession& operator=(const ReadingSession&) = delete;

    // Makes the position indicator on its panel.
    void CreateIndicator();
    // The beat, the clock panels' second and the indicator's click.
    void ConnectTimersAndIndicator();

    // Moves Pozic on to the next separator (at most 20 characters), so a jump lands at the
    // start of a word.
    void SkipToWordStart();
    // The reader ends the document where a read came back short: the length follows.
    void FollowShortenedDocument();

    // Start and stop (the start button and its menu item).
    bool Running() const override { return running_; }
    void StartStop() override;
    // A running reading starts again, composed afresh at Pozic.
    void RestartIfRunning();
    // Stops a running reading for a document about to be loaded, leaving the reader and the
    // composed lines where reading was; true if it ran. CompleteHalt ends the halt as an
    // ordinary stop when no document was loaded after all.
    bool Halt();
    void CompleteHalt(bool halted);
    // The program ends while reading runs: the run ends as Exit (the beat timer stops; the
    // screen is left as it is).
    void EndAtExit();
    bool HaltReading() override { return Halt(); }
    void EndHalt() override { CompleteHalt(true); }
    void ShowPlace() override;

    // The beat handler.
    void Beat();
    // Composes and shows a screen from Pozic and runs its first beat.
    void DrawScreen();
    TTimer& BeatTimer() const { return *beatTimer_; }
    // The tempo: the beat timer's period follows it.
    ReadingTempo& Tempo() { return tempo_; }
    const ReadingTempo& Tempo() const { return tempo_; }
    TTimer& ClockTimer() const { return *clockTimer_; }
    bool BeatPhase() const { return beatPhase_; } // true after a line-start beat
    std::uint8_t TargetLine() const { return targetLine_; }
    std::uint8_t NextScrollLine() const { return nextScrollLine_; }
    // The clock at the last line-start beat: the origin of the pendulum's swing.
    int PendulumClock() const { return pendulumClock_; }
    void SetPendulumClock(int clock) { pendulumClock_ = clock; }
    // Continuous mode: rows the page has moved up since the last line-start beat.
    int ScrollRow() const { return scrollRow_; }
    void SetScrollRow(int row) { scrollRow_ = row; }
    // Continuous mode: the text moves up in step with the swing, `seconds` after its origin,
    // never back; true when it moved.
    bool Swung(float seconds, std::uint32_t spid);
    // The clock reading, from `now` on, at which the text next moves; -1 when it does not
    // scroll.
    std::int64_t NextScrollStep(std::int64_t now, std::uint32_t spid) const;

    // The position indicator and its click.
    TBukPozic* Indicator() const { return indicator_; }
    void IndicatorClick();

    // Statistics.
    void ShowReadStatus();
    void ShowSpeed(const LineRecord& line);
    void ShowTimes();
    int SpidAccount() const { return spidAccount_; } // 0 words, 1 letters per minute
    void SetSpidAccount(int account) { spidAccount_ = account; }
    std::int64_t StartClock() const { return startClock_; }
    int TimePrevedSeans() const { return timePrevedSeans_; } // seconds of earlier runs
    void SetTimePrevedSeans(int seconds) { timePrevedSeans_ = seconds; }
    std::uint32_t WordsPerMin() const { return wordsPerMin_; }
    std::uint32_t LettersPerMin() const { return lettersPerMin_; }

    // Paging by screens while reading is stopped.
    void GoToDocumentStart();
    void ScreenForward();
    void ScreenBack();
    // The characters the screen starting at Pozic shows; 0 when it shows the document's end.
    std::int64_t ScreenAdvance();
    // Shows the screen that starts at `position` without reading, and leaves the reader
    // there.
    void ShowScreenAt(std::int64_t position);

    // While stopped: shows the screen a start would show first, composed afresh from Pozic
    // (from the first character when Pozic is at the end, where a start begins again) for
    // the layout in force, without the target; the background alone without a document.
    // Pozic, WWord, the indicator and the statistics stay, and the reader and the composer
    // are left at Pozic, so a start composes exactly what it would have composed. Nothing
    // while reading runs.
    void ShowStoppedScreen();
    // The same at the next turn of the event loop, so that a burst of changes (the settings
    // loaded at start, a dialog's OK, a resize) composes once.
    void ShowStoppedScreenSoon();
    bool StoppedScreenDue() const;

private:
    void start();
    // Ends a running reading: the beat timer stops, the screen and the controls show it
    // stopped, and the run's end is told once.
    void stop(FinishedRun::Why why);
    // What a stop does to the screen and the controls, without ending a run.
    void showStopped();
    void endRun(FinishedRun::Why why);
    void showStartCaption(bool running);
    // The document was loaded (composing starts afresh from Pozic) or is gone.
    void documentLoaded();
    void documentUnloaded();
    // Composes and shows the screen starting at `from` as a start shows it first, without
    // reading, and leaves the reader and the composer at Pozic.
    void composeScreenFrom(std::int64_t from);

    ReadingSessionContext ctx_;
    TextView& view_;
    ReadingHost& host_;
    ReadingDocument& doc_;
    ReadingTempo tempo_;
    TTimer* beatTimer_;
    TTimer* clockTimer_;
    QTimer* stoppedScreenTimer_; // single shot, 0 ms
    TBukPozic* indicator_ = nullptr;

    bool running_ = false;
    // Where and when the run going on started.
    std::int64_t runFromPozic_ = 0, runFromWords_ = 0, runStartedMs_ = 0, runStartClock_ = 0;
    bool beatPhase_ = false;
    std::uint8_t targetLine_ = 0;     // record of the line the target is on
    std::uint8_t nextScrollLine_ = 0; // continuous mode: record of the next line to compose
    int pendulumClock_ = 0;
    int scrollRow_ = 0;
    // The next beat makes no click: set for the beat that a page turn runs itself.
    bool suppressClick_ = false;

    int spidAccount_ = 0;
    std::int64_t startClock_;
    int timePrevedSeans_ = 0;
    std::uint32_t wordsPerMin_ = 260, lettersPerMin_ = 2000;

    // PgDn's steps as (from, to), so that PgUp goes back over them exactly.
    std::vector<std::pair<std::int64_t, std::int64_t>> screensPaged_;
};
