#pragma once

#include "metronome/MetronomeHost.h"
#include "metronome/PendulumFrames.h"
#include "metronome/WeightDrag.h"
#include "platform/TBitmap.h"
#include "platform/TTimer.h"

#include <QObject>
#include <QRect>
#include <cstdint>

class QAction;
class TImage;

// What the face works on: the picture control the pendulum swings on, the menu item that
// switches the click, and the session it reads the tempo and the phase from.
struct MetronomeFaceContext {
    TImage* Image2_Metranom = nullptr;
    QAction* V_Zvuk = nullptr;
    MetronomeHost* Host = nullptr;
};

// The metronome at the right of the main window: the 101 pendulum pictures for the tempo,
// the swing shown by the animation tick, the deferred redraw after a tempo change, dragging
// the weight with the mouse, and the click of each beat.
//
// The swing's picture is a function of the clock. The animation tick does not poll it every
// 5 ms: each tick works out when the picture (and, while the text scrolls, the scroll row)
// next changes and sleeps until then, and a screen shows at most one picture a refresh, so
// the tick never comes sooner than RefreshMs after the last one that painted. A paint
// changes only the rows' stretches where the rod and the weight were and now are.
class MetronomeFace : public QObject {
public:
    static constexpr int kRefreshMs = 16;
    // The refresh interval of the face's screen in whole milliseconds, at least kRefreshMs:
    // at 60 refreshes a second a picture shows for 16.7 ms, so paints 16 ms apart would
    // leave some pictures for no refresh at all.
    int RefreshMs() const;

    explicit MetronomeFace(const MetronomeFaceContext& context);

    // Connects the timers, the face's mouse and the sound switch; called once.
    void ConnectFace();

    // Makes the 101 pictures and takes the background and base from the resources.
    void CreateMetranomFrames();
    // The pictures follow the device pixel ratio of the face's screen: the artwork for it is
    // taken and the pictures are drawn again at it.
    double DevicePixelRatio() const { return ratio_; }
    void SetDevicePixelRatio(double ratio);
    // Draws the pictures for the beat period spid; the picture on show follows at once.
    void DrawMetranomFrames(std::uint32_t spid);
    void ShowMetranomFrame(int frame);

    // The tempo: the beat timer's period in milliseconds. Every change enables the deferred
    // redraw of the pictures.
    std::uint32_t Spid() const;
    void SetSpid(std::uint32_t spid);
    // Starts the delay of the redraw afresh, so that a run of changes redraws once.
    void RestartRedrawDelay();

    // The swing runs while reading runs; stopping it stands the pendulum upright.
    void StartSwinging();
    void StopSwinging();
    bool Swinging() const { return swinging_; }
    // The swing's origin moved (a line-start beat): the next tick is worked out again.
    void SwingOriginMoved();

    // The click of a beat, when the sound is on.
    bool Saund() const { return saund_; }
    void SetSaund(bool on);
    void Click() const;

    void Timer4_Metranom_RisTimer();
    void Timer5_Corect_Ris_MetranomTimer();
    void Image2_MetranomMouseDown(Qt::MouseButton button, int x, int y);
    void Image2_MetranomMouseMove(Qt::MouseButton button, int x, int y);
    void Image2_MetranomMouseUp(Qt::MouseButton button, int x, int y);
    void V_ZvukClick();

    const PendulumFrames& MetranomFrames() const { return frames_; }
    const TBitmap& ImageList2_MetranomFon() const { return background_; }
    const TBitmap& ImageList3_Metranom_Podstav() const { return base_; }
    int ShownFrame() const { return shownFrame_; }
    int ShownPicture() const { return shownPicture_; }
    const pendulum::WeightDrag& Drag() const { return drag_; }
    // The animation tick: armed for the clock reading TickDue while the pendulum swings.
    TTimer& Timer4_Metranom_Ris() { return animation_; }
    TTimer& Timer5_Corect_Ris_Metranom() { return redraw_; }
    std::int64_t TickDue() const { return animation_.Enabled() ? tickDue_ : -1; }

private:
    void showCaption();
    void loadArtwork();
    bool paintAllowed(std::int64_t now) const;
    // Arms the tick for the next change, or switches it off when the pendulum stands.
    void armTick(std::int64_t now);

    MetronomeFaceContext context_;
    // The first tick comes 5 ms after start; each tick then arms the next.
    TTimer animation_{nullptr, 5, true, true};
    TTimer redraw_{nullptr, 25, false};
    bool swinging_ = true;
    bool painted_ = false;       // whether lastPaint_ holds a paint
    std::int64_t lastPaint_ = 0; // clock reading of the last tick that painted
    std::int64_t tickDue_ = 0;
    bool pictureCurrent_ = false; // the control shows a picture of these frames
    qint64 shownKey_ = 0;         // the control's picture as this face left it
    PendulumFrames frames_;
    double ratio_ = 1.0;
    bool framesDrawn_ = false;
    TBitmap background_;    // the face's background, 113 x 401
    TBitmap base_;          // the base in front of the rod, 113 x 46, masked
    int shownFrame_ = 0;    // offset (-49..50) last shown by the animation tick
    int shownPicture_ = -1; // index of the picture on the face, -1 for none
    pendulum::WeightDrag drag_;
    bool saund_ = true;
};
