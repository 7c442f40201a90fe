#include "app/TForm1.h"

#include "metronome/PendulumSwing.h"
#include "metronome/Tempo.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "text/Text.h"

#include <algorithm>
#include <climits>

std::uint32_t TForm1::Spid() const {
    return static_cast<std::uint32_t>(Timer1_metranom->Interval());
}

void TForm1::SetSpid(std::uint32_t spid) {
    // A window timer's period is an int; a larger stored value is as slow as it can get.
    Timer1_metranom->SetInterval(static_cast<int>(std::min<std::uint32_t>(spid, INT_MAX)));
    Timer5_Corect_Ris_Metranom->SetEnabled(true);
}

// Makes the 101 pictures, takes the face's background and base from the program's
// resources and connects the face's timers, mouse and sound switch.
void TForm1::CreateMetranomFrames() {
    MetranomFrames.Create();
    ImageList2_MetranomFon.LoadFromFile(":/metronome_background.png");
    ImageList3_Metranom_Podstav.LoadFromFile(":/metronome_base.png");

    Timer4_Metranom_Ris->OnTimer = [this] { Timer4_Metranom_RisTimer(); };
    Timer5_Corect_Ris_Metranom->OnTimer = [this] { Timer5_Corect_Ris_MetranomTimer(); };
    TImage* face = ui.Image2_Metranom;
    face->OnMouseDown = [this](Qt::MouseButton b, int x, int y) {
        Image2_MetranomMouseDown(b, x, y);
    };
    face->OnMouseMove = [this](Qt::MouseButton b, int x, int y) {
        Image2_MetranomMouseMove(b, x, y);
    };
    face->OnMouseUp = [this](Qt::MouseButton b, int x, int y) { Image2_MetranomMouseUp(b, x, y); };
    connect(ui.V_Zvuk, &QAction::triggered, this, [this] { V_ZvukClick(); });
}

namespace {

// "удар" in the form a Russian number asks for: 1 удар, 2 удара, 5 ударов, 21 удар.
const char* beatsWord(std::uint32_t n) {
    if (n % 100 >= 11 && n % 100 <= 14) return "ударов";
    if (n % 10 == 1) return "удар";
    if (n % 10 >= 2 && n % 10 <= 4) return "удара";
    return "ударов";
}

} // namespace

void TForm1::DrawMetranomFrames(std::uint32_t spid) {
    MetranomFrames.Draw(spid, ImageList2_MetranomFon, ImageList3_Metranom_Podstav);
    // A screen reader tells the tempo the face shows.
    const std::uint32_t beats = tempo::beatsPerMinute(spid);
    ui.Image2_Metranom->setAccessibleDescription(
        QString::fromUtf8("Темп: %1 %2 в минуту. Движок перетаскивается мышью")
            .arg(beats)
            .arg(QString::fromUtf8(beatsWord(beats))));
    // The picture on show takes the new weight position at once, so a tempo set while the
    // pendulum stands still shows without waiting for the next swing.
    if (ShownPicture >= 0) ShowMetranomFrame(ShownPicture);
}

void TForm1::ShowMetranomFrame(int frame) {
    ShownPicture = std::clamp(frame, 0, pendulum::kFrameCount - 1);
    ui.Image2_Metranom->SetPicture(MetranomFrames[ShownPicture]);
}

void TForm1::Timer5_Corect_Ris_MetranomTimer() {
    Timer5_Corect_Ris_Metranom->SetEnabled(false);
    DrawMetranomFrames(Spid());
}

void TForm1::Timer4_Metranom_RisTimer() {
    const float x = pendulum::elapsedSeconds(platform::msClock(), PendulumClock);
    const int offset = pendulum::swingOffset(x, Spid());
    if (offset != ShownFrame) {
        ShowMetranomFrame(pendulum::kUprightFrame + offset);
        ShownFrame = offset;
    }
    if (Regim_skrol == 1 && Running) {
        const int row = pendulum::scrollRow(x, Geo.LinePitch, Spid());
        if (row <= ScrollRow) return;
        ScrollRow = row;
        ShowScrollRows();
    }
}

void TForm1::Image2_MetranomMouseDown(Qt::MouseButton, int, int) {
    Drag.ButtonDown(Timer1_metranom->Enabled());
    Timer1_metranom->SetEnabled(false);
    Timer4_Metranom_Ris->SetEnabled(false);
    ui.Image2_Metranom->SetCursor(Qt::PointingHandCursor);
}

void TForm1::Image2_MetranomMouseMove(Qt::MouseButton, int x, int y) {
    const pendulum::WeightDrag::Move move = Drag.PointerMoved(x, y, Spid());
    if (move.spid) SetSpid(*move.spid);
    if (move.frame) ShowMetranomFrame(*move.frame);
}

void TForm1::Image2_MetranomMouseUp(Qt::MouseButton, int, int) {
    const bool resume = Drag.ButtonUp();
    Timer1_metranom->SetEnabled(resume);
    Timer4_Metranom_Ris->SetEnabled(resume);
    if (!resume) ShowMetranomFrame(pendulum::kUprightFrame);
    ui.Image2_Metranom->SetCursor(Qt::ArrowCursor);
}

// The caption names what the next click does.
void TForm1::V_ZvukClick() {
    ui.V_Zvuk->setText(cp1251::toQString(Saund ? Rus->SoundOn : Rus->SoundOff));
    Saund = !Saund;
}
