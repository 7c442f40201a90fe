#include "metronome/MetronomeFace.h"

#include "metronome/PendulumSwing.h"
#include "metronome/Tempo.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/Sound.h"
#include "platform/TImage.h"
#include "text/Text.h"

#include <QAction>
#include <algorithm>
#include <climits>

namespace {

// "удар" in the form a Russian number asks for: 1 удар, 2 удара, 5 ударов, 21 удар.
const char* beatsWord(std::uint32_t n) {
    if (n % 100 >= 11 && n % 100 <= 14) return "ударов";
    if (n % 10 == 1) return "удар";
    if (n % 10 >= 2 && n % 10 <= 4) return "удара";
    return "ударов";
}

} // namespace

MetronomeFace::MetronomeFace(const MetronomeFaceContext& context) : context_(context) {}

void MetronomeFace::ConnectFace() {
    animation_.OnTimer = [this] { Timer4_Metranom_RisTimer(); };
    redraw_.OnTimer = [this] { Timer5_Corect_Ris_MetranomTimer(); };
    swingPaint_.OnTimer = [this] { SwingPaintTimer(); };
    TImage* face = context_.Image2_Metranom;
    face->OnMouseDown = [this](Qt::MouseButton b, int x, int y) {
        Image2_MetranomMouseDown(b, x, y);
    };
    face->OnMouseMove = [this](Qt::MouseButton b, int x, int y) {
        Image2_MetranomMouseMove(b, x, y);
    };
    face->OnMouseUp = [this](Qt::MouseButton b, int x, int y) { Image2_MetranomMouseUp(b, x, y); };
    connect(context_.V_Zvuk, &QAction::triggered, this, [this] { V_ZvukClick(); });
}

void MetronomeFace::CreateMetranomFrames() {
    frames_.Create();
    background_.LoadFromFile(":/metronome_background.png");
    base_.LoadFromFile(":/metronome_base.png");
}

void MetronomeFace::DrawMetranomFrames(std::uint32_t spid) {
    frames_.Draw(spid, background_, base_);
    // A screen reader tells the tempo the face shows.
    const std::uint32_t beats = tempo::beatsPerMinute(spid);
    context_.Image2_Metranom->setAccessibleDescription(
        QString::fromUtf8("Темп: %1 %2 в минуту. Движок перетаскивается мышью")
            .arg(beats)
            .arg(QString::fromUtf8(beatsWord(beats))));
    // The picture on show takes the new weight position at once, so a tempo set while the
    // pendulum stands still shows without waiting for the next swing.
    if (shownPicture_ >= 0) ShowMetranomFrame(shownPicture_);
}

void MetronomeFace::ShowMetranomFrame(int frame) {
    shownPicture_ = std::clamp(frame, 0, pendulum::kFrameCount - 1);
    context_.Image2_Metranom->SetPicture(frames_[shownPicture_]);
}

std::uint32_t MetronomeFace::Spid() const {
    return static_cast<std::uint32_t>(context_.Host->BeatPeriod());
}

void MetronomeFace::SetSpid(std::uint32_t spid) {
    // A window timer's period is an int; a larger stored value is as slow as it can get.
    context_.Host->SetBeatPeriod(static_cast<int>(std::min<std::uint32_t>(spid, INT_MAX)));
    redraw_.SetEnabled(true);
}

void MetronomeFace::RestartRedrawDelay() {
    redraw_.SetEnabled(false);
    redraw_.SetEnabled(true);
}

void MetronomeFace::StartSwinging() {
    animation_.SetEnabled(true);
}

void MetronomeFace::StopSwinging() {
    animation_.SetEnabled(false);
    cancelSwingPaint();
    ShowMetranomFrame(pendulum::kUprightFrame);
}

void MetronomeFace::SetSaund(bool on) {
    saund_ = on;
    showCaption();
}

// The caption names what the next click does.
void MetronomeFace::showCaption() {
    context_.V_Zvuk->setText(cp1251::toQString(saund_ ? Rus->SoundOff : Rus->SoundOn));
}

void MetronomeFace::V_ZvukClick() {
    saund_ = !saund_;
    showCaption();
}

void MetronomeFace::Click() const {
    if (saund_) platform::clickSound().play();
}

void MetronomeFace::Timer5_Corect_Ris_MetranomTimer() {
    redraw_.SetEnabled(false);
    DrawMetranomFrames(Spid());
}

void MetronomeFace::Timer4_Metranom_RisTimer() {
    const std::int64_t now = platform::msClock();
    showSwing(now);
    context_.Host->Swung(pendulum::elapsedSeconds(now, context_.Host->PendulumClock()));
}

void MetronomeFace::showSwing(std::int64_t now) {
    const float x = pendulum::elapsedSeconds(now, context_.Host->PendulumClock());
    const int offset = pendulum::swingOffset(x, Spid());
    if (offset == shownFrame_) return;
    // A clock reading before the last paint (a clock set back) allows a paint at once.
    const std::int64_t since = now - lastSwingPaint_;
    if (swingPainted_ && since >= 0 && since < kSwingPaintMs) {
        if (!swingPaint_.Enabled()) {
            swingPaintDue_ = lastSwingPaint_ + kSwingPaintMs;
            swingPaint_.SetInterval(static_cast<int>(swingPaintDue_ - now));
            swingPaint_.SetEnabled(true);
        }
        return;
    }
    cancelSwingPaint();
    ShowMetranomFrame(pendulum::kUprightFrame + offset);
    shownFrame_ = offset;
    swingPainted_ = true;
    lastSwingPaint_ = now;
}

void MetronomeFace::SwingPaintTimer() {
    cancelSwingPaint();
    if (animation_.Enabled()) showSwing(platform::msClock());
}

void MetronomeFace::cancelSwingPaint() {
    swingPaint_.SetEnabled(false);
}

void MetronomeFace::Image2_MetranomMouseDown(Qt::MouseButton, int, int) {
    drag_.ButtonDown(context_.Host->BeatsOn());
    context_.Host->SetBeatsOn(false);
    animation_.SetEnabled(false);
    cancelSwingPaint();
    context_.Image2_Metranom->SetCursor(Qt::PointingHandCursor);
}

void MetronomeFace::Image2_MetranomMouseMove(Qt::MouseButton, int x, int y) {
    const pendulum::WeightDrag::Move move = drag_.PointerMoved(x, y, Spid());
    if (move.spid) SetSpid(*move.spid);
    if (move.frame) ShowMetranomFrame(*move.frame);
}

void MetronomeFace::Image2_MetranomMouseUp(Qt::MouseButton, int, int) {
    const bool resume = drag_.ButtonUp();
    context_.Host->SetBeatsOn(resume);
    animation_.SetEnabled(resume);
    if (!resume) ShowMetranomFrame(pendulum::kUprightFrame);
    context_.Image2_Metranom->SetCursor(Qt::ArrowCursor);
}
