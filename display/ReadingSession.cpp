#include "display/ReadingSession.h"

#include "display/LineComposer.h"
#include "display/ReadingStats.h"
#include "display/TextView.h"
#include "indicator/BukPozicUnit.h"
#include "metronome/PendulumSwing.h"
#include "platform/Anchors.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "platform/StatusBar.h"
#include "platform/TTimer.h"
#include "source/ReadingDocument.h"
#include "text/StatusPanels.h"
#include "text/Text.h"

#include <QAction>
#include <QDateTime>
#include <QTimer>
#include <algorithm>

ReadingSession::ReadingSession(const ReadingSessionContext& context)
    : ctx_(context), view_(*context.View), host_(*context.Host), doc_(*context.Document),
      tempo_(context.BeatPeriod),
      beatTimer_(new TTimer(context.Owner, context.BeatPeriod, false, true)),
      clockTimer_(new TTimer(context.Owner, 1000, true)),
      stoppedScreenTimer_(new QTimer(context.Owner)), startClock_(platform::msClock()) {
    QObject::connect(&tempo_, &ReadingTempo::TempoChanged, stoppedScreenTimer_,
                     [this](int spid) { beatTimer_->SetInterval(spid); });
    stoppedScreenTimer_->setSingleShot(true);
    stoppedScreenTimer_->setInterval(0);
    QObject::connect(stoppedScreenTimer_, &QTimer::timeout, stoppedScreenTimer_,
                     [this] { ShowStoppedScreen(); });
    QObject::connect(&doc_, &ReadingDocument::Loaded, stoppedScreenTimer_,
                     [this] { documentLoaded(); });
    QObject::connect(&doc_, &ReadingDocument::Unloaded, stoppedScreenTimer_,
                     [this] { documentUnloaded(); });
}

void ReadingSession::ShowPlace() {
    indicator_->SetTotal(doc_.TextLength());
    indicator_->SetPosition(doc_.Pozic());
    // The text area follows the document and the place in it.
    ShowStoppedScreenSoon();
}

void ReadingSession::documentLoaded() {
    ShowPlace();
    view_.ResetWordRing();
    view_.ForgetShownPage();
    ShowReadStatus();
}

void ReadingSession::documentUnloaded() {
    view_.ForgetShownPage();
    ShowStoppedScreenSoon();
}

void ReadingSession::CreateIndicator() {
    indicator_ = new TBukPozic(ctx_.IndicatorPanel);
    anchors::SetBounds(indicator_, 192, 16, 105, 73);
    indicator_->SetPictureHeight(73);
    indicator_->SetPictureWidth(105);
    indicator_->SetVisible(true);
}

void ReadingSession::ConnectTimersAndIndicator() {
    beatTimer_->OnTimer = [this] { Beat(); };
    clockTimer_->OnTimer = [this] { ShowTimes(); };
    indicator_->OnClick = [this](Qt::MouseButton, int, int) { IndicatorClick(); };
}

void ReadingSession::SkipToWordStart() {
    if (doc_.Pozic() == 0) return;
    for (int i = 0; i < 20; ++i) {
        const unsigned char ch = doc_.Reader().NextChar();
        if (doc_.Pozic() + 1 > doc_.TextLength()) {
            doc_.SetPozic(doc_.TextLength());
            return;
        }
        doc_.SetPozic(doc_.Pozic() + 1);
        indicator_->SetPosition(indicator_->Position() + 1);
        if (ch == 13 || ch == 10 || ch == 32 || ch == 9) return;
    }
}

void ReadingSession::FollowShortenedDocument() {
    // The reader ends the document where a read came back short (the file was shortened
    // while it was read); the length, the indicator and the size panel follow.
    const std::int64_t count = doc_.Reader().CharCount();
    if (count >= doc_.TextLength()) return;
    doc_.SetTextLength(count);
    view_.Composer().TextLength = count;
    indicator_->SetTotal(count);
    host_.DocumentShortened();
}

void ReadingSession::showStartCaption(bool running) {
    ctx_.StartItem->setText(cp1251::toQString(running ? Rus().MenuStop : Rus().MenuStart));
}

void ReadingSession::StartStop() {
    if (!running_)
        start();
    else
        stop(FinishedRun::Why::Stopped);
}

void ReadingSession::start() {
    running_ = true;
    if (doc_.Pozic() >= doc_.TextLength()) {
        platform::ShowMessage(Rus().MsgEndOfFile);
        doc_.SetPozic(0);
        doc_.SeekReader();
    }
    runFromPozic_ = doc_.Pozic();
    runFromWords_ = doc_.WWord();
    runStartedMs_ = QDateTime::currentMSecsSinceEpoch();
    runStartClock_ = platform::msClock();
    view_.PrimeComposer(doc_.Pozic(), doc_.TextLength());
    const int mode = view_.Regim_skrol();
    host_.RunStarted(mode);
    if (mode == 1) {
        scrollRow_ = 0;
        view_.ShowScrollView(true);
    }
    DrawScreen();
    host_.Swinging(true);
    showStartCaption(true);
    if (mode == 0) view_.ShowTarget(true);
    host_.ShowRunning(true);
    host_.AccelerationRunning(true);
}

void ReadingSession::stop(FinishedRun::Why why) {
    running_ = false;
    beatTimer_->SetEnabled(false);
    showStopped();
    endRun(why);
}

void ReadingSession::showStopped() {
    beatTimer_->SetEnabled(false);
    showStartCaption(false);
    view_.ShowTarget(false);
    host_.Swinging(false);
    doc_.SeekReader();
    view_.ResetWordRing();
    host_.ShowRunning(false);
    view_.ShowScrollView(false);
    host_.AccelerationRunning(false);
}

// Told only once the beat timer has stopped and the run is over, so that whatever the end
// opens (a message of the history, a window) cannot run a beat of the run that ended.
void ReadingSession::endRun(FinishedRun::Why why) {
    FinishedRun run;
    run.why = why;
    run.fromPozic = runFromPozic_;
    run.toPozic = doc_.Pozic();
    run.words = doc_.WWord() - runFromWords_;
    run.startedMs = runStartedMs_;
    run.lengthMs = platform::msClock() - runStartClock_;
    host_.RunEnded(run);
    doc_.EndRun(run);
}

void ReadingSession::RestartIfRunning() {
    if (!running_) return;
    StartStop();
    StartStop();
}

bool ReadingSession::Halt() {
    if (!running_) return false;
    // The reader and the composer stay where the shown screen ends.
    view_.DiscardAhead(true);
    running_ = false;
    beatTimer_->SetEnabled(false);
    showStartCaption(false);
    view_.ShowTarget(false);
    host_.Swinging(false);
    host_.ShowRunning(false);
    endRun(FinishedRun::Why::Halted);
    return true;
}

void ReadingSession::EndAtExit() {
    if (!running_) return;
    running_ = false;
    beatTimer_->SetEnabled(false);
    endRun(FinishedRun::Why::Exit);
}

// The halt leaves the reader and the composed lines where reading was, for the document
// that is loaded next. When none is (Cancel, a failure, or the same text saved as a file),
// the halt ends as an ordinary stop, so the next start reads on from Pozic. The run ended
// with the halt: it is not told again.
void ReadingSession::CompleteHalt(bool halted) {
    if (!halted) return;
    if (running_)
        stop(FinishedRun::Why::Stopped);
    else
        showStopped();
}

void ReadingSession::DrawScreen() {
    beatTimer_->SetEnabled(false);
    view_.DrawScreen(doc_.TextLength());
    targetLine_ = 0;
    beatPhase_ = false;
    if (view_.Regim_skrol() == 1)
        nextScrollLine_ = static_cast<std::uint8_t>(view_.Geo().LinesOnScreen);
    Beat();
    beatTimer_->SetEnabled(true);
}

void ReadingSession::Beat() {
    if (!suppressClick_) host_.Click();
    suppressClick_ = false;
    beatPhase_ = !beatPhase_;
    if (beatPhase_) {
        pendulumClock_ = static_cast<int>(platform::msClock());
        host_.SwingOriginMoved();
        if (view_.Regim_skrol() == 0) {
            view_.TargetDownOneLine();
            if (targetLine_ >= view_.Geo().LinesOnScreen) {
                suppressClick_ = true;
                DrawScreen();
            } else if (targetLine_ > 0) {
                // A share of the next screen, so that the turn only shows it.
                view_.ComposeAhead(targetLine_, doc_.TextLength());
            }
        } else {
            view_.TargetToScrollLineStart();
            view_.ScrollInLine(nextScrollLine_, doc_.TextLength());
            ++nextScrollLine_;
            scrollRow_ = 0;
            // A screen shown while stopped has no target, and the scroll view is hidden.
            if (running_) view_.OverlayTarget(scrollRow_);
        }
        return;
    }

    view_.TargetToLineEnd();
    const LineRecord& line = view_.Line(targetLine_);
    FollowShortenedDocument();
    const std::int64_t length = doc_.TextLength();
    // The line that reached the end of the document takes the position to its end, also
    // when the reading began on separators the priming skipped.
    const std::int64_t pozic =
        line.ReachesEnd ? length : std::min(doc_.Pozic() + line.Advance(), length);
    doc_.SetPozic(pozic);
    indicator_->SetPosition(pozic);
    doc_.SetWWord(doc_.WWord() + line.LineWords);
    host_.LineRead(line.Advance(), line.LineWords);
    if (pozic >= length) stop(FinishedRun::Why::EndOfDocument);
    ShowReadStatus();
    ShowSpeed(line);
    ++targetLine_;
    if (view_.Regim_skrol() == 1) view_.OverlayTarget(scrollRow_);
}

bool ReadingSession::Swung(float seconds, std::uint32_t spid) {
    if (view_.Regim_skrol() != 1 || !running_) return false;
    const int row = pendulum::scrollRow(seconds, view_.Geo().LinePitch, spid);
    if (row <= scrollRow_) return false;
    scrollRow_ = row;
    view_.ShowScrollRows(row);
    return true;
}

std::int64_t ReadingSession::NextScrollStep(std::int64_t now, std::uint32_t spid) const {
    if (view_.Regim_skrol() != 1 || !running_) return -1;
    return pendulum::nextScrollStep(now, pendulumClock_, view_.Geo().LinePitch, spid, scrollRow_,
                                    pendulum::kLookAheadMs);
}

void ReadingSession::IndicatorClick() {
    // A press that did not move the position leaves the reading where it is.
    if (!indicator_->Flipped()) {
        ShowReadStatus();
        return;
    }
    doc_.SetPozic(indicator_->Position());
    doc_.SeekReader();
    view_.ResetWordRing();
    SkipToWordStart();
    if (running_) {
        RestartIfRunning();
    } else {
        view_.PrimeComposer(doc_.Pozic(), doc_.TextLength());
        DrawScreen();
        beatTimer_->SetEnabled(false);
        // Composing the screen read on; a later start composes from Pozic again, as after a
        // stop.
        doc_.SeekReader();
        view_.ResetWordRing();
    }
    ShowReadStatus();
}

void ReadingSession::ShowReadStatus() {
    ctx_.StatusBar->SetPanelText(statuspanel::kRead,
                                 readstats::ReadStatusText(doc_.Pozic(), doc_.WWord()));
}

void ReadingSession::ShowSpeed(const LineRecord& line) {
    readstats::UpdateSpeed(wordsPerMin_, lettersPerMin_, line,
                           static_cast<std::uint32_t>(tempo_.Spid()));
    ctx_.StatusBar->SetPanelText(statuspanel::kSpeed,
                                 readstats::SpeedText(wordsPerMin_, lettersPerMin_, spidAccount_));
}

void ReadingSession::ShowTimes() {
    const std::int64_t s = readstats::WholeSeconds(platform::msClock(), startClock_);
    ctx_.StatusBar->SetPanelText(statuspanel::kRunTime, readstats::RunTimeText(s));
    ctx_.StatusBar->SetPanelText(statuspanel::kTotalTime,
                                 readstats::TotalTimeText(timePrevedSeans_ + s));
}

// As a click on the outer end of the indicator's left stack, which stands for the start.
void ReadingSession::GoToDocumentStart() {
    if (!doc_.IsLoaded()) return;
    indicator_->BukClick(Qt::LeftButton, 0, indicator_->height() - 1);
    IndicatorClick();
}

std::int64_t ReadingSession::ScreenAdvance() {
    ShowScreenAt(doc_.Pozic());
    std::int64_t advance = 0;
    for (int i = 0; i < view_.Geo().LinesOnScreen; ++i) {
        const LineRecord& line = view_.Line(static_cast<std::uint8_t>(i));
        if (line.ReachesEnd) return 0;
        advance += line.Advance();
    }
    return advance;
}

// As a jump of the indicator does while reading is stopped.
void ReadingSession::ShowScreenAt(std::int64_t position) {
    doc_.SetPozic(std::clamp<std::int64_t>(position, 0, doc_.TextLength()));
    indicator_->SetPosition(doc_.Pozic());
    composeScreenFrom(doc_.Pozic());
    ShowReadStatus();
}

void ReadingSession::composeScreenFrom(std::int64_t from) {
    doc_.SeekReaderTo(from);
    view_.ResetWordRing();
    view_.PrimeComposer(from, doc_.TextLength());
    // The start's own steps: the screen and its first beat, which in continuous mode brings
    // in the line below and moves the page up to the target's line. It is no beat of a run.
    suppressClick_ = true;
    DrawScreen();
    beatTimer_->SetEnabled(false);
    doc_.SeekReader();
    view_.ResetWordRing();
}

void ReadingSession::ShowStoppedScreen() {
    stoppedScreenTimer_->stop();
    if (running_) return;
    if (!doc_.IsLoaded()) {
        view_.ShowNoText();
        return;
    }
    composeScreenFrom(doc_.Pozic() < doc_.TextLength() ? doc_.Pozic() : 0);
}

void ReadingSession::ShowStoppedScreenSoon() {
    if (!stoppedScreenTimer_->isActive()) stoppedScreenTimer_->start();
}

bool ReadingSession::StoppedScreenDue() const {
    return stoppedScreenTimer_->isActive();
}

void ReadingSession::ScreenForward() {
    // At the end there is no screen forward; the one shown stays.
    if (running_ || !doc_.IsLoaded() || doc_.Pozic() >= doc_.TextLength()) return;
    const std::int64_t from = doc_.Pozic();
    const std::int64_t advance = ScreenAdvance();
    if (advance <= 0) return;
    ShowScreenAt(from + advance);
    screensPaged_.push_back({from, doc_.Pozic()});
}

// Back over the screens PgDn went forward; elsewhere one indicator page step back, to the
// start of a word as a jump of the indicator.
void ReadingSession::ScreenBack() {
    if (running_ || !doc_.IsLoaded() || doc_.Pozic() == 0) return;
    while (!screensPaged_.empty() && screensPaged_.back().second != doc_.Pozic())
        screensPaged_.pop_back();
    if (!screensPaged_.empty()) {
        const std::int64_t to = screensPaged_.back().first;
        screensPaged_.pop_back();
        ShowScreenAt(to);
        return;
    }
    if (indicator_->PageStep() <= 0) return;
    doc_.SetPozic(std::max<std::int64_t>(0, doc_.Pozic() - indicator_->PageStep()));
    indicator_->SetPosition(doc_.Pozic());
    doc_.SeekReader();
    view_.ResetWordRing();
    SkipToWordStart();
    ShowScreenAt(doc_.Pozic());
}
