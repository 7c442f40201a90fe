#include "app/TForm1Widgets.h"
#include "metronome/MetronomeFace.h"
#include "metronome/PendulumSwing.h"
#include "platform/Cp1251.h"
#include "platform/Sound.h"
#include "platform/TImage.h"
#include "tests/support/FakeClock.h"
#include "text/Text.h"

#include <QAction>
#include <QApplication>
#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The session as the face sees it: a beat timer's period and state, the phase origin, and
// the ticks it was told of.
class FakeSession : public MetronomeHost {
public:
    int BeatPeriod() const override { return period; }
    void SetBeatPeriod(int ms) override { period = ms; }
    bool BeatsOn() const override { return beats; }
    void SetBeatsOn(bool on) override { beats = on; }
    std::int64_t PendulumClock() const override { return origin; }
    void Swung(float seconds) override { swings.push_back(seconds); }

    int period = 500;
    bool beats = false;
    std::int64_t origin = 0;
    std::vector<float> swings;
};

class CountedClicks : public platform::ClickSound {
public:
    void play() override { ++count; }
    int count = 0;
};

// The face alone on a picture control and a menu item, driven through its handlers with a
// fake clock; no event loop runs, so no real tick interferes.
class FaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        FillRus();
        face = std::make_unique<MetronomeFace>(MetronomeFaceContext{&image, &sound, &session});
        face->CreateMetranomFrames();
        face->ConnectFace();
        face->SetSaund(true);
        face->DrawMetranomFrames(face->Spid());
    }
    bool showing(int frame) {
        return image.Picture().image() == face->MetranomFrames()[frame].image();
    }
    void tick(std::int64_t ms) {
        clock.now = ms;
        face->Timer4_Metranom_Ris().Fire();
    }
    TTimer& redraw() { return face->Timer5_Corect_Ris_Metranom(); }

    testsupport::FakeClock clock{0};
    FakeSession session;
    TImage image;
    QAction sound{nullptr};
    std::unique_ptr<MetronomeFace> face;
};

// The face on the main window, which lends it the beat timer and the continuous scroll.
class MetronomeOnWindow : public ::testing::Test {
protected:
    void SetUp() override {
        FillRus();
        form = std::make_unique<TForm1>();
    }
    void TearDown() override { form.reset(); }
    MetronomeFace& face() { return form->Face(); }
    void tick(std::int64_t ms) {
        clock.now = ms;
        face().Timer4_Metranom_Ris().Fire();
    }

    testsupport::FakeClock clock{0};
    std::unique_ptr<TForm1> form;
};

} // namespace

TEST_F(MetronomeOnWindow, StartsAt120WithTheWeightOnRow117) {
    EXPECT_EQ(form->Spid(), 500u);
    EXPECT_EQ(form->Session().BeatTimer().Interval(), 500);
    EXPECT_TRUE(face().Timer4_Metranom_Ris().Enabled());
    EXPECT_TRUE(face().Timer5_Corect_Ris_Metranom().Enabled()); // redraws once after start
    EXPECT_TRUE(
        form->Widgets().Image2_Metranom->Picture().Empty()); // until the first tick shows one
    ASSERT_EQ(face().ImageList2_MetranomFon().Width(), 113);
    ASSERT_EQ(face().ImageList2_MetranomFon().Height(), 401);
    ASSERT_EQ(face().ImageList3_Metranom_Podstav().Width(), 113);
    ASSERT_EQ(face().ImageList3_Metranom_Podstav().Height(), 46);
    const TCanvas& c = face().MetranomFrames()[50].Canvas();
    EXPECT_EQ(c.Pixel(62, 116), clBlack);
    EXPECT_EQ(c.Pixel(62, 117), clWhite);
    EXPECT_EQ(c.Pixel(62, 118), 0xDFDFDF);
    EXPECT_EQ(c.Pixel(56, 6), clSilver);
    EXPECT_EQ(face().MetranomFrames()[0].Canvas().Pixel(6, 9), clSilver);
    EXPECT_EQ(face().MetranomFrames()[100].Canvas().Pixel(106, 9), clSilver);
}

TEST_F(FaceTest, ArtworkHasTheScaleAndTheDome) {
    const TCanvas& bg = face->ImageList2_MetranomFon().Canvas();
    for (int y : {0, 100, 200, 354}) {
        EXPECT_EQ(bg.Pixel(50, y), y % 10 == 7 ? clBlack : clWhite) << y;
        EXPECT_EQ(bg.Pixel(61, y), y % 10 == 7 ? clBlack : clWhite) << y;
        EXPECT_EQ(bg.Pixel(62, y), clBlack) << y;
    }
    for (int v = 10; v <= 350; v += 10) {
        EXPECT_EQ(bg.Pixel(55, v - 3), clBlack) << v; // the tick across the ruler
        EXPECT_EQ(bg.Pixel(55, v - 2), clWhite) << v;
    }
    EXPECT_EQ(bg.Pixel(0, 0), clBlack);
    EXPECT_EQ(bg.Pixel(56, 354), clWhite);
    EXPECT_NE(bg.Pixel(56, 355), clWhite); // the dome from row 355
    EXPECT_EQ(bg.Pixel(56, 380), clSilver);
    EXPECT_EQ(bg.Pixel(0, 360), clBlack);
    // The base is the same dome; its corners are clear.
    const TBitmap& base = face->ImageList3_Metranom_Podstav();
    EXPECT_TRUE(base.Transparent);
    EXPECT_EQ(base.Canvas().Pixel(0, 0), base.TransparentColor());
    EXPECT_EQ(base.Canvas().Pixel(56, 25), clSilver);
    for (int y = 0; y < 46; ++y) {
        for (int x = 0; x < 113; ++x) {
            const TColor b = base.Canvas().Pixel(x, y);
            if (b != base.TransparentColor()) {
                ASSERT_EQ(b, bg.Pixel(x, 355 + y)) << x << "," << y;
            }
        }
    }
}

TEST_F(FaceTest, TickShowsThePictureOnlyWhenTheOffsetChanges) {
    tick(0);
    EXPECT_TRUE(image.Picture().Empty()) << "offset 0 equals the shown offset";
    tick(250);
    EXPECT_TRUE(showing(100));
    EXPECT_EQ(face->ShownFrame(), 50);
    // Another tick at the same offset leaves whatever is on show alone.
    TBitmap marker(113, 401);
    image.SetPicture(marker);
    tick(251);
    EXPECT_EQ(image.Picture().image(), marker.image());
    tick(750);
    EXPECT_TRUE(showing(1));
    EXPECT_EQ(face->ShownFrame(), -49);
    // The phase counts from the beat loop's clock reading.
    session.origin = 700;
    tick(950);
    EXPECT_TRUE(showing(100));
    // Every tick tells the session how far the swing has gone.
    EXPECT_EQ(session.swings, (std::vector<float>{0.0f, 0.25f, 0.251f, 0.75f, 0.25f}));
}

TEST_F(FaceTest, TempoChangeRedrawsOnceAfterTheDelay) {
    tick(250);
    redraw().SetEnabled(false);
    face->SetSpid(1000);
    EXPECT_EQ(session.period, 1000);
    EXPECT_TRUE(redraw().Enabled());
    // Not redrawn yet: the weight is still at 120.
    EXPECT_EQ(face->MetranomFrames()[50].Canvas().Pixel(62, 117), clWhite);
    redraw().Fire();
    EXPECT_FALSE(redraw().Enabled());
    const TCanvas& c = face->MetranomFrames()[50].Canvas();
    EXPECT_EQ(c.Pixel(62, 57), clWhite); // 60 beats per minute: the tick row 57
    EXPECT_EQ(c.Pixel(62, 117), clBlack);
    // The picture on show takes the new weight at once.
    EXPECT_TRUE(showing(100));
    EXPECT_TRUE(image.accessibleDescription().startsWith(QString::fromUtf8("Темп: 60 ударов")));
    // A period beyond a timer's reach is as slow as a timer can go.
    face->SetSpid(0xFFFFFFFFu);
    EXPECT_EQ(session.period, INT_MAX);
}

TEST_F(FaceTest, RestartingTheRedrawDelayLeavesItArmed) {
    EXPECT_FALSE(redraw().Enabled());
    face->RestartRedrawDelay();
    EXPECT_TRUE(redraw().Enabled());
    face->RestartRedrawDelay();
    EXPECT_TRUE(redraw().Enabled());
}

TEST_F(FaceTest, DraggingTheWeightWhileStopped) {
    face->StartSwinging();
    image.OnMouseDown(Qt::LeftButton, 56, 122);
    EXPECT_FALSE(face->Timer4_Metranom_Ris().Enabled());
    EXPECT_EQ(image.cursor().shape(), Qt::PointingHandCursor);
    image.OnMouseMove(Qt::LeftButton, 56, 122); // dd = 125: caught 5 below
    EXPECT_EQ(face->Drag().GrabOffset, 5);
    image.OnMouseMove(Qt::LeftButton, 56, 247); // dd = 250
    EXPECT_EQ(face->Spid(), 244u);
    EXPECT_TRUE(redraw().Enabled());
    EXPECT_TRUE(showing(56));
    image.OnMouseUp(Qt::LeftButton, 56, 247);
    EXPECT_FALSE(session.beats);
    EXPECT_FALSE(face->Timer4_Metranom_Ris().Enabled());
    EXPECT_TRUE(showing(50));
    EXPECT_EQ(image.cursor().shape(), Qt::ArrowCursor);
    redraw().Fire();
    EXPECT_EQ(face->MetranomFrames()[50].Canvas().Pixel(62, 241), clWhite); // T 245: row 241
    EXPECT_TRUE(showing(50));
}

TEST_F(FaceTest, FarToTheSidesShowsTheEndPicturesAndKeepsTheTempo) {
    face->Image2_MetranomMouseDown(Qt::LeftButton, 56, 122);
    face->Image2_MetranomMouseMove(Qt::LeftButton, 56, 122);
    ASSERT_EQ(face->Drag().WeightGrabbed, 1);
    redraw().SetEnabled(false);
    face->Image2_MetranomMouseMove(Qt::LeftButton, -400, 300);
    EXPECT_TRUE(showing(0));
    face->Image2_MetranomMouseMove(Qt::LeftButton, 700, 300);
    EXPECT_TRUE(showing(100));
    EXPECT_EQ(face->Spid(), 500u);
    EXPECT_FALSE(redraw().Enabled());
}

TEST_F(FaceTest, ButtonDownAndUpWhileReadingPausesAndResumes) {
    session.beats = true;
    session.origin = 1234;
    face->Image2_MetranomMouseDown(Qt::RightButton, 10, 10);
    EXPECT_FALSE(session.beats);
    EXPECT_FALSE(face->Timer4_Metranom_Ris().Enabled());
    face->Image2_MetranomMouseUp(Qt::RightButton, 10, 10);
    EXPECT_TRUE(session.beats);
    EXPECT_TRUE(face->Timer4_Metranom_Ris().Enabled());
    EXPECT_EQ(face->Spid(), 500u);
    EXPECT_EQ(session.origin, 1234);
}

TEST_F(FaceTest, StoppingTheSwingStandsThePendulumUpright) {
    face->StartSwinging();
    tick(250);
    ASSERT_TRUE(showing(100));
    face->StopSwinging();
    EXPECT_FALSE(face->Timer4_Metranom_Ris().Enabled());
    EXPECT_TRUE(showing(50));
    face->StartSwinging();
    EXPECT_TRUE(face->Timer4_Metranom_Ris().Enabled());
}

// The picture the swing shows at clock reading t with the fixture's origin and tempo.
int swingPicture(std::int64_t t, std::int64_t origin, std::uint32_t spid) {
    return pendulum::kUprightFrame +
           pendulum::swingOffset(pendulum::elapsedSeconds(t, origin), spid);
}

TEST_F(FaceTest, SwingPaintsAtMostOncePerRefreshAndShowsTheClocksPicture) {
    std::int64_t start = 100000;
    for (const int spid : {120, 500, 2000}) {
        SCOPED_TRACE(spid);
        session.period = spid;
        session.origin = start;
        face->StartSwinging();
        std::vector<std::pair<std::int64_t, int>> paints;
        int shown = face->ShownPicture();
        const std::int64_t end = start + 2000;
        for (std::int64_t t = start; t < end; ++t) {
            clock.now = t;
            if ((t - start) % 5 == 0) face->Timer4_Metranom_Ris().Fire();
            if (face->SwingPaintDue() >= 0 && t >= face->SwingPaintDue()) face->SwingPaint().Fire();
            if (face->ShownPicture() != shown) {
                shown = face->ShownPicture();
                paints.emplace_back(t, shown);
                EXPECT_EQ(shown, swingPicture(t, session.origin, spid)) << t;
            }
        }
        ASSERT_FALSE(paints.empty());
        for (std::size_t i = 1; i < paints.size(); ++i)
            EXPECT_GE(paints[i].first - paints[i - 1].first, MetronomeFace::kSwingPaintMs)
                << paints[i].first;
        // The swing still moves at the refresh rate where its picture changes that often:
        // a 120 ms beat changes the picture on nearly every 5 ms tick.
        if (spid == 120) {
            EXPECT_GE(paints.size(), 2000u / 17);
        }
        face->StopSwinging();
        start = end + 1000;
    }
}

TEST_F(FaceTest, AChangeTooSoonIsShownWhenThePaintIsAllowed) {
    session.period = 120;
    face->StartSwinging();
    tick(1000);
    ASSERT_EQ(face->ShownPicture(), swingPicture(1000, 0, 120));
    // Find a tick before the refresh interval is over whose picture differs.
    std::int64_t early = 1001;
    while (swingPicture(early, 0, 120) == face->ShownPicture())
        ++early;
    ASSERT_LT(early, 1000 + MetronomeFace::kSwingPaintMs);
    tick(early);
    EXPECT_EQ(face->ShownPicture(), swingPicture(1000, 0, 120)) << "too soon to paint";
    EXPECT_EQ(face->SwingPaintDue(), 1000 + MetronomeFace::kSwingPaintMs);
    EXPECT_TRUE(face->SwingPaint().Enabled());
    EXPECT_LE(face->SwingPaint().Interval(), MetronomeFace::kSwingPaintMs);
    clock.now = 1000 + MetronomeFace::kSwingPaintMs;
    face->SwingPaint().Fire();
    EXPECT_FALSE(face->SwingPaint().Enabled());
    EXPECT_EQ(face->ShownPicture(), swingPicture(clock.now, 0, 120));

    // Stopping the swing, or taking the weight, drops a paint still due.
    for (const bool byMouse : {false, true}) {
        tick(clock.now + MetronomeFace::kSwingPaintMs);
        std::int64_t t = clock.now + 1;
        while (swingPicture(t, 0, 120) == face->ShownPicture())
            ++t;
        tick(t);
        ASSERT_TRUE(face->SwingPaint().Enabled());
        if (byMouse)
            face->Image2_MetranomMouseDown(Qt::LeftButton, 10, 10);
        else
            face->StopSwinging();
        EXPECT_FALSE(face->SwingPaint().Enabled());
        EXPECT_EQ(face->SwingPaintDue(), -1);
        face->StartSwinging();
    }
}

TEST_F(MetronomeOnWindow, PendulumPhaseFollowsTheBeatLoop) {
    form->Session().SetPendulumClock(700);
    tick(950);
    EXPECT_EQ(face().ShownFrame(), 50);
    form->Session().BeatTimer().SetEnabled(true);
    face().Image2_MetranomMouseDown(Qt::LeftButton, 10, 10);
    EXPECT_FALSE(form->Session().BeatTimer().Enabled());
    face().Image2_MetranomMouseUp(Qt::LeftButton, 10, 10);
    EXPECT_TRUE(form->Session().BeatTimer().Enabled());
    form->Session().BeatTimer().SetEnabled(false);
}

TEST_F(FaceTest, SoundSwitchCaptionNamesTheNextActionAndGatesTheClick) {
    auto owned = std::make_unique<CountedClicks>();
    CountedClicks* clicks = owned.get();
    platform::setClickSound(std::move(owned));
    EXPECT_EQ(sound.text(), QString::fromUtf8("Выключить звук"));
    face->Click();
    EXPECT_EQ(clicks->count, 1);
    sound.trigger();
    EXPECT_FALSE(face->Saund());
    EXPECT_EQ(sound.text(), QString::fromUtf8("Включить звук"));
    face->Click();
    EXPECT_EQ(clicks->count, 1);
    sound.trigger();
    EXPECT_TRUE(face->Saund());
    EXPECT_EQ(sound.text(), QString::fromUtf8("Выключить звук"));
    face->SetSaund(false);
    EXPECT_EQ(sound.text(), QString::fromUtf8("Включить звук"));
    platform::setClickSound(nullptr);
}

TEST_F(MetronomeOnWindow, SoundSwitchOnTheMenu) {
    QAction* item = form->Widgets().V_Zvuk;
    EXPECT_EQ(item->text(), QString::fromUtf8("Выключить звук"));
    item->trigger();
    EXPECT_FALSE(face().Saund());
    EXPECT_EQ(item->text(), QString::fromUtf8("Включить звук"));
    form->V_ZvukClick();
    EXPECT_TRUE(face().Saund());
}
