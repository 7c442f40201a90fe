#include "app/TForm1.h"
#include "comprehension/Score.h"
#include "metronome/Tempo.h"
#include "ui_TForm1.h"

#include <QAction>
#include <algorithm>

// Keys of the main window. They are window shortcuts: they act only while the main window
// is the active window, so a dialog, a message box or an open menu keeps its own keys.

namespace {

// The dialog's range of tempos: 1..500 beats per minute.
constexpr int kSlowestBeats = 1;
constexpr int kFastestBeats = 500;
constexpr std::uint32_t kShortestSpid = 120;
constexpr std::uint32_t kLongestSpid = 60000;

void addKey(TForm1& f, const QKeySequence& key, void (TForm1::*handler)()) {
    auto* action = new QAction(&f);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    f.addAction(action);
    f.OnTriggered(action, handler);
}

} // namespace

void TForm1::ConnectKeys() {
    ui->N2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    ui->N5->setShortcut(QKeySequence(Qt::Key_Space));
    addKey(*this, QKeySequence(Qt::Key_Up), &TForm1::TempoFaster);
    addKey(*this, QKeySequence(Qt::SHIFT | Qt::Key_Up), &TForm1::TempoMuchFaster);
    addKey(*this, QKeySequence(Qt::Key_Down), &TForm1::TempoSlower);
    addKey(*this, QKeySequence(Qt::SHIFT | Qt::Key_Down), &TForm1::TempoMuchSlower);
    addKey(*this, QKeySequence(Qt::Key_Home), &TForm1::GoToDocumentStart);
    addKey(*this, QKeySequence(Qt::Key_PageDown), &TForm1::ScreenForward);
    addKey(*this, QKeySequence(Qt::Key_PageUp), &TForm1::ScreenBack);
    addKey(*this, QKeySequence(Qt::Key_F11), &TForm1::ToggleFullScreen);
    addKey(*this, QKeySequence(Qt::Key_Escape), &TForm1::LeaveFullScreen);
}

void TForm1::TempoFaster() {
    StepTempo(1);
}
void TForm1::TempoMuchFaster() {
    StepTempo(10);
}
void TForm1::TempoSlower() {
    StepTempo(-1);
}
void TForm1::TempoMuchSlower() {
    StepTempo(-10);
}

// As the weight's drag sets it: Spid = 60000 / n for the whole tempo n. At fast tempos
// neighbouring whole tempos can share a period; the step then moves the period by one
// millisecond, so every press changes the tempo.
void TForm1::StepTempo(int beats) {
    const std::uint32_t spid = Spid();
    const int now = static_cast<int>(tempo::beatsPerMinute(spid));
    const int wanted = std::clamp(now + beats, kSlowestBeats, kFastestBeats);
    std::uint32_t next = tempo::spidFromBeats(static_cast<std::uint32_t>(wanted));
    if (next == spid && wanted != now) next = beats > 0 ? spid - 1 : spid + 1;
    next = std::clamp(next, kShortestSpid, kLongestSpid);
    if (next != spid) SetSpid(next);
}

// «Темп по пониманию»: after a check the tempo is 5 % faster or 10 % slower as K asks, set as
// the keys set it and held to the keys' range.
std::pair<int, int> TForm1::PaceByComprehension(double k) {
    const std::uint32_t spid = Spid();
    const auto next = static_cast<std::uint32_t>(
        comprehension::PacedPeriod(static_cast<int>(spid), k, static_cast<int>(kShortestSpid),
                                   static_cast<int>(kLongestSpid)));
    if (next != spid) SetSpid(next);
    return {static_cast<int>(tempo::beatsPerMinute(spid)),
            static_cast<int>(tempo::beatsPerMinute(Spid()))};
}

void TForm1::GoToDocumentStart() {
    Session().GoToDocumentStart();
}

void TForm1::ScreenForward() {
    Session().ScreenForward();
}

void TForm1::ScreenBack() {
    Session().ScreenBack();
}

void TForm1::ToggleFullScreen() {
    if (isFullScreen()) {
        LeaveFullScreen();
        return;
    }
    wasMaximized_ = isMaximized();
    showFullScreen();
}

void TForm1::LeaveFullScreen() {
    if (!isFullScreen()) return;
    if (wasMaximized_)
        showMaximized();
    else
        showNormal();
}
