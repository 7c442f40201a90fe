#include "metronome/MetronomeFace.h"

#include "metronome/PendulumSwing.h"
#include "metronome/Tempo.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/PixelRatioWatch.h"
#include "platform/Sound.h"
#include "platform/TImage.h"
#include "text/Text.h"

#include <QAction>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>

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
    TImage* face = context_.Image2_Metranom;
    face->OnMouseDown = [this](Qt::MouseButton b, int x, int y) {
        Image2_MetranomMouseDown(b, x, y);
    };
    face->OnMouseMove = [this](Qt::MouseButton b, int x, int y) {
        Image2_MetranomMouseMove(b, x, y);
    };
    face->OnMouseUp = [this](Qt::MouseButton b, int x, int y) { Image2_MetranomMouseUp(b, x, y); };
    // The swing changes a few rows of the picture about sixty times a second.
    face->SetOnScreen(true);
    connect(context_.V_Zvuk, &QAction::triggered, this, [this] { V_ZvukClick(); });
    auto* watch = new PixelRatioWatch(face, [this](double ratio) { SetDevicePixelRatio(ratio); });
    watch->setParent(this);
    SetDevicePixelRatio(watch->Ratio());
}

void MetronomeFace::CreateMetranomFrames() {
    frames_.Create();
    loadArtwork();
}

// Screens denser than 1 take the artwork drawn at ratio 2 (scaled by the canvas to the
// screen's own ratio when that is not 2), so the scale's labels are sharp.
void MetronomeFace::loadArtwork() {
    const bool dense = ratio_ > 1.0;
    for (auto [picture, name] :
         {std::pair{&background_, "metronome_background"}, std::pair{&base_, "metronome_base"}}) {
        const std::string path = std::string(":/") + name + (dense ? "@2x.png" : ".png");
        if (!picture->LoadFromFile(path)) continue;
        if (dense) {
            QImage image = picture->image();
            image.setDevicePixelRatio(2.0);
            picture->setImage(image);
        }
    }
}

void MetronomeFace::SetDevicePixelRatio(double ratio) {
    if (ratio == ratio_) return;
    ratio_ = ratio;
    loadArtwork();
    if (framesDrawn_) DrawMetranomFrames(Spid());
}

void MetronomeFace::DrawMetranomFrames(std::uint32_t spid) {
    frames_.Draw(spid, background_, base_, ratio_);
    framesDrawn_ = true;
    // A screen reader tells the tempo the face shows.
    const std::uint32_t beats = tempo::beatsPerMinute(spid);
    context_.Image2_Metranom->setAccessibleDescription(
        QString::fromUtf8("Темп: %1 %2 в минуту. Движок перетаскивается мышью")
            .arg(beats)
            .arg(QString::fromUtf8(beatsWord(beats))));
    // The picture on show takes the new weight position at once, so a tempo set while the
    // pendulum stands still shows without waiting for the next swing.
    pictureCurrent_ = false;
    if (shownPicture_ >= 0) ShowMetranomFrame(shownPicture_);
}

void MetronomeFace::ShowMetranomFrame(int frame) {
    const int to = std::clamp(frame, 0, pendulum::kFrameCount - 1);
    TImage* image = context_.Image2_Metranom;
    // While the control still shows the picture this face left there, only what differs
    // between the two pictures is changed and painted.
    if (pictureCurrent_ && shownPicture_ >= 0 && image->Picture().image().cacheKey() == shownKey_) {
        QRegion changed;
        for (const QRect& r : frames_.Show(image->PictureToEdit(), shownPicture_, to)) {
            // Device pixels to the logical pixels that hold them.
            const int left = static_cast<int>(std::floor(r.left() / ratio_));
            const int top = static_cast<int>(std::floor(r.top() / ratio_));
            const int right = static_cast<int>(std::ceil((r.right() + 1) / ratio_));
            const int bottom = static_cast<int>(std::ceil((r.bottom() + 1) / ratio_));
            changed += QRect(left, top, right - left, bottom - top);
        }
        image->PictureChanged(changed);
    } else {
        image->SetPicture(frames_.Picture(to));
        pictureCurrent_ = true;
        // The picture covers the control: nothing behind it needs painting.
        image->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    shownKey_ = image->Picture().image().cacheKey();
    shownPicture_ = to;
}

std::uint32_t MetronomeFace::Spid() const {
    return static_cast<std::uint32_t>(context_.Host->BeatPeriod());
}

void MetronomeFace::SetSpid(std::uint32_t spid) {
    // A window timer's period is an int; a larger stored value is as slow as it can get.
    context_.Host->SetBeatPeriod(static_cast<int>(std::min<std::uint32_t>(spid, INT_MAX)));
    redraw_.SetEnabled(true);
    // The swing's pace changed with the period.
    if (swinging_) armTick(platform::msClock());
}

void MetronomeFace::RestartRedrawDelay() {
    redraw_.SetEnabled(false);
    redraw_.SetEnabled(true);
}

void MetronomeFace::StartSwinging() {
    swinging_ = true;
    armTick(platform::msClock());
}

void MetronomeFace::StopSwinging() {
    swinging_ = false;
    animation_.SetEnabled(false);
    ShowMetranomFrame(pendulum::kUprightFrame);
}

void MetronomeFace::SwingOriginMoved() {
    if (swinging_) armTick(platform::msClock());
}

void MetronomeFace::SetSaund(bool on) {
    saund_ = on;
    showCaption();
}

// The caption names what the next click does.
void MetronomeFace::showCaption() {
    context_.V_Zvuk->setText(cp1251::toQString(saund_ ? Rus().SoundOff : Rus().SoundOn));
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
    if (paintAllowed(now)) {
        const float x = pendulum::elapsedSeconds(now, context_.Host->PendulumClock());
        bool painted = false;
        const int offset = pendulum::swingOffset(x, Spid());
        if (offset != shownFrame_) {
            ShowMetranomFrame(pendulum::kUprightFrame + offset);
            shownFrame_ = offset;
            painted = true;
        }
        if (context_.Host->Swung(x)) painted = true;
        if (painted) {
            painted_ = true;
            lastPaint_ = now;
        }
    }
    armTick(now);
}

int MetronomeFace::RefreshMs() const {
    const QScreen* screen = context_.Image2_Metranom->screen();
    const double rate = screen ? screen->refreshRate() : 0.0;
    if (!(rate > 1.0)) return kRefreshMs;
    return std::max(kRefreshMs, static_cast<int>(std::ceil(1000.0 / rate - 1e-6)));
}

// A clock reading before the last paint (a clock set back) allows a paint at once.
bool MetronomeFace::paintAllowed(std::int64_t now) const {
    return !painted_ || now < lastPaint_ || now - lastPaint_ >= RefreshMs();
}

void MetronomeFace::armTick(std::int64_t now) {
    if (!swinging_) {
        animation_.SetEnabled(false);
        return;
    }
    // A change before the next refresh waits for it, and is looked for from then on: the
    // swing may have come back to the picture on show by that time.
    const std::int64_t from = paintAllowed(now) ? now : lastPaint_ + RefreshMs();
    std::int64_t due = pendulum::nextOffsetChange(from, context_.Host->PendulumClock(), Spid(),
                                                  shownFrame_, pendulum::kLookAheadMs);
    const std::int64_t scroll = context_.Host->NextScrollStep(now);
    if (scroll >= 0) due = std::min(due, std::max(scroll, from));
    due = std::max(due, now + 1);
    tickDue_ = due;
    // Counted from now, also when the interval is the one armed before (a window timer
    // keeps its countdown then).
    animation_.SetEnabled(false);
    animation_.SetInterval(static_cast<int>(due - now));
    animation_.SetEnabled(true);
}

void MetronomeFace::Image2_MetranomMouseDown(Qt::MouseButton, int, int) {
    drag_.ButtonDown(context_.Host->BeatsOn());
    context_.Host->SetBeatsOn(false);
    swinging_ = false;
    animation_.SetEnabled(false);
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
    if (resume)
        StartSwinging();
    else
        ShowMetranomFrame(pendulum::kUprightFrame);
    context_.Image2_Metranom->SetCursor(Qt::ArrowCursor);
}
