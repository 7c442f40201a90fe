#include "app/TForm1Widgets.h"
#include "metronome/MetronomeFace.h"
#include "metronome/PendulumSwing.h"
#include "metronome/Tempo.h"
#include "platform/Cp1251.h"
#include "platform/Sound.h"
#include "platform/TImage.h"
#include "tests/support/Actions.h"
#include "tests/support/FakeClock.h"
#include "text/Text.h"

#include <QAction>
#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The session as the face sees it: a beat timer's period and state, the phase origin, the
// ticks it was told of and when its text next scrolls.
class FakeSession : public MetronomeHost {
public:
    int BeatPeriod() const override { return period; }
    void SetBeatPeriod(int ms) override { period = ms; }
    bool BeatsOn() const override { return beats; }
    void SetBeatsOn(bool on) override { beats = on; }
    std::int64_t PendulumClock() const override { return origin; }
    bool Swung(float seconds) override {
        swings.push_back(seconds);
        return false;
    }
    std::int64_t NextScrollStep(std::int64_t) const override { return scrollDue; }

    int period = 500;
    bool beats = false;
    std::int64_t origin = 0;
    std::int64_t scrollDue = -1;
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
        face = std::make_unique<MetronomeFace>(MetronomeFaceContext{&image, &sound, &session});
        face->CreateMetranomFrames();
        face->ConnectFace();
        face->SetSaund(true);
        face->DrawMetranomFrames(face->Spid());
    }
    bool showing(int frame) {
        return image.Picture().image() == face->MetranomFrames().Picture(frame).image();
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
    void SetUp() override { form = std::make_unique<TForm1>(); }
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
    const TBitmap upright = face().MetranomFrames().Picture(50);
    const TCanvas& c = upright.Canvas();
    EXPECT_EQ(c.Pixel(62, 116), clBlack);
    EXPECT_EQ(c.Pixel(62, 117), clWhite);
    EXPECT_EQ(c.Pixel(62, 118), 0xDFDFDF);
    EXPECT_EQ(c.Pixel(56, 6), clSilver);
    EXPECT_EQ(face().MetranomFrames().Picture(0).Canvas().Pixel(6, 9), clSilver);
    EXPECT_EQ(face().MetranomFrames().Picture(100).Canvas().Pixel(106, 9), clSilver);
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
    // Every tick that may paint tells the session how far the swing has gone; the one a
    // millisecond after a paint may not.
    EXPECT_EQ(session.swings, (std::vector<float>{0.0f, 0.25f, 0.75f, 0.25f}));
}

TEST_F(FaceTest, TempoChangeRedrawsOnceAfterTheDelay) {
    tick(250);
    redraw().SetEnabled(false);
    face->SetSpid(1000);
    EXPECT_EQ(session.period, 1000);
    EXPECT_TRUE(redraw().Enabled());
    // Not redrawn yet: the weight is still at 120.
    EXPECT_EQ(face->MetranomFrames().Picture(50).Canvas().Pixel(62, 117), clWhite);
    redraw().Fire();
    EXPECT_FALSE(redraw().Enabled());
    const TBitmap upright = face->MetranomFrames().Picture(50);
    const TCanvas& c = upright.Canvas();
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
    EXPECT_EQ(face->MetranomFrames().Picture(50).Canvas().Pixel(62, 241),
              clWhite); // T 245: row 241
    EXPECT_TRUE(showing(50));
}

// Every tempo the program takes (the dialog and the keys up to 500 beats per minute, the
// acceleration beyond): the weight shows above the base, at most at the scale's end, and the
// pointer catches it there. Caught at the end for a faster tempo, it keeps that tempo until
// it is taken up onto the scale.
TEST_F(FaceTest, AtEveryTempoTheWeightShowsAndCanBeCaught) {
    const struct Case {
        std::uint32_t spid;
        int beats;
    } cases[] = {{500, 120}, {180, 333}, {171, 350}, {166, 361}, {160, 375},
                 {150, 400}, {120, 500}, {100, 600}, {1, 60000}};
    for (const Case& c : cases) {
        session.period = static_cast<int>(c.spid);
        face->DrawMetranomFrames(c.spid);
        const int shown = std::min(c.beats, 350);
        // The weight's upper outer rim on the upright picture, on the scale's row for the
        // tempo shown (two rows above the tick near the fast end), above the base's top.
        const int rim = 396 - (391 * (402 - shown)) / 394; // trunc(397 - 391/394 (402 - T))
        ASSERT_LT(rim + 8, 355) << c.spid;
        const TBitmap upright = face->MetranomFrames().Picture(50);
        EXPECT_EQ(upright.Canvas().Pixel(62, rim), clWhite) << c.spid;
        EXPECT_EQ(upright.Canvas().Pixel(56, rim + 5), clGray) << c.spid; // the body

        // Caught 5 below its upper edge, straight above the pivot: dd = y + 3.
        const int grabY = shown + 5 - 3;
        face->Image2_MetranomMouseDown(Qt::LeftButton, 56, grabY);
        face->Image2_MetranomMouseMove(Qt::LeftButton, 56, grabY);
        EXPECT_EQ(face->Drag().WeightGrabbed, 1) << c.spid;
        EXPECT_EQ(face->Spid(), c.spid) << "catching keeps the tempo";
        face->Image2_MetranomMouseMove(Qt::LeftButton, 56, grabY + 20); // toward the pivot
        EXPECT_EQ(face->Spid(), c.beats > 350 ? c.spid : tempo::spidFromBeats(shown + 20))
            << c.spid;
        face->Image2_MetranomMouseMove(Qt::LeftButton, 56, grabY - 100); // up the scale
        EXPECT_EQ(face->Spid(), tempo::spidFromBeats(shown - 100)) << c.spid;
        face->Image2_MetranomMouseUp(Qt::LeftButton, 56, grabY - 100);
    }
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

// The tick is armed for when the picture changes, never sooner than a refresh after the last
// paint: driven only when it is due, it paints at most once a refresh, always the clock's
// picture, never leaves a changed picture waiting longer than that (unless the swing is back
// at the picture on show by then), and wakes only to paint.
TEST_F(FaceTest, TicksComeWhenThePictureChangesAndAtMostOncePerRefresh) {
    std::int64_t start = 100000;
    for (const int spid : {120, 500, 2000}) {
        SCOPED_TRACE(spid);
        session.period = spid;
        session.origin = start;
        clock.now = start;
        face->StartSwinging();
        std::vector<std::pair<std::int64_t, int>> paints;
        int ticks = 0;
        std::int64_t lastPaint = start - 1000;
        const std::int64_t end = start + 2000;
        for (std::int64_t t = start; t < end; ++t) {
            clock.now = t;
            ASSERT_GT(face->TickDue(), t - 1) << "a tick is always armed ahead";
            if (t == face->TickDue()) {
                ++ticks;
                const int before = face->ShownFrame();
                face->Timer4_Metranom_Ris().Fire();
                if (face->ShownFrame() != before) {
                    paints.emplace_back(t, face->ShownPicture());
                    lastPaint = t;
                }
            }
            if (swingPicture(t, session.origin, spid) != face->ShownPicture()) {
                // Due at the next refresh, or, where the swing is back at the picture on show
                // by then, at the first moment after it that shows another.
                std::int64_t bound = std::max(t + 1, lastPaint + face->RefreshMs());
                while (swingPicture(bound, session.origin, spid) == face->ShownPicture())
                    ++bound;
                EXPECT_LE(face->TickDue(), bound) << t;
            }
        }
        ASSERT_FALSE(paints.empty());
        for (std::size_t i = 0; i < paints.size(); ++i) {
            EXPECT_EQ(paints[i].second, swingPicture(paints[i].first, session.origin, spid));
            if (i > 0) {
                EXPECT_GE(paints[i].first - paints[i - 1].first, face->RefreshMs())
                    << paints[i].first;
            }
        }
        EXPECT_EQ(ticks, static_cast<int>(paints.size())) << "every tick paints";
        // A 120 ms beat changes the picture every few milliseconds: it moves at the refresh.
        if (spid == 120) {
            EXPECT_GE(paints.size(), 2000u / 17);
        }
        face->StopSwinging();
        EXPECT_EQ(face->TickDue(), -1);
        start = end + 1000;
    }
}

TEST_F(FaceTest, TheTickWaitsForTheRefreshAndIsDroppedWhenTheSwingStops) {
    session.period = 120;
    face->StartSwinging();
    tick(1000);
    ASSERT_EQ(face->ShownPicture(), swingPicture(1000, 0, 120));
    // The offscreen screen refreshes 60 times a second: a picture shows for 16.7 ms.
    EXPECT_EQ(face->RefreshMs(), 17);
    // The picture changes within a millisecond or two, but the next paint waits a refresh.
    ASSERT_NE(swingPicture(1002, 0, 120), face->ShownPicture());
    EXPECT_EQ(face->TickDue(), 1000 + face->RefreshMs());
    EXPECT_EQ(face->Timer4_Metranom_Ris().Interval(), face->RefreshMs());
    // A tick that comes early anyway (a second timer event) paints nothing.
    tick(1005);
    EXPECT_EQ(face->ShownPicture(), swingPicture(1000, 0, 120));
    EXPECT_EQ(face->TickDue(), 1000 + face->RefreshMs());
    tick(1000 + face->RefreshMs());
    EXPECT_EQ(face->ShownPicture(), swingPicture(clock.now, 0, 120));

    // Stopping the swing, or taking the weight, leaves no tick armed.
    for (const bool byMouse : {false, true}) {
        ASSERT_TRUE(face->Timer4_Metranom_Ris().Enabled());
        if (byMouse)
            face->Image2_MetranomMouseDown(Qt::LeftButton, 10, 10);
        else
            face->StopSwinging();
        EXPECT_FALSE(face->Timer4_Metranom_Ris().Enabled());
        EXPECT_EQ(face->TickDue(), -1);
        EXPECT_FALSE(face->Swinging());
        face->StartSwinging();
    }
}

// The tick comes for the text's next scroll step when that is sooner than the picture's
// change, for a moved origin at once, and for a tempo change at the new pace.
TEST_F(FaceTest, TheTickFollowsTheScrollTheOriginAndTheTempo) {
    session.period = 60000; // 1 beat a minute: offset 1 at 500 ms, 2 about 70 ms later
    clock.now = 500;
    face->StartSwinging();
    tick(500);
    const std::int64_t pictureDue = face->TickDue();
    ASSERT_GT(pictureDue, 500 + face->RefreshMs());
    session.scrollDue = 500 + face->RefreshMs() + 1;
    face->SwingOriginMoved();
    EXPECT_EQ(face->TickDue(), session.scrollDue);
    session.scrollDue = -1;
    // A line-start beat: the swing starts again from upright, due as soon as a refresh allows.
    session.origin = 510;
    clock.now = 510;
    face->SwingOriginMoved();
    EXPECT_EQ(face->TickDue(), 500 + face->RefreshMs());
    // A faster tempo brings the next change nearer.
    tick(600);
    const std::int64_t slow = face->TickDue();
    face->SetSpid(120);
    EXPECT_LT(face->TickDue(), slow);
}

// A swing paint repaints the stretches where the rod and the weight were and are, not the
// face.
TEST_F(FaceTest, ASwingPaintRepaintsOnlyWhatChanged) {
    struct PaintRegions : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                regions.push_back(static_cast<QPaintEvent*>(e)->region());
            return false;
        }
        std::vector<QRegion> regions;
    } painted;
    image.resize(pendulum::kFaceWidth, pendulum::kFaceHeight);
    image.show();
    tick(1100);
    ASSERT_GE(face->ShownPicture(), 0);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    image.installEventFilter(&painted);
    tick(1100 + 5 * face->RefreshMs());
    QApplication::processEvents();
    ASSERT_EQ(painted.regions.size(), 1u);
    int area = 0;
    for (const QRect& r : painted.regions[0])
        area += r.width() * r.height();
    EXPECT_GT(area, 0);
    EXPECT_LT(area, pendulum::kFaceWidth * pendulum::kFaceHeight / 4) << area;
    EXPECT_TRUE(image.testAttribute(Qt::WA_OpaquePaintEvent));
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

// On a screen of ratio 2 the face takes the artwork drawn for it and draws its pictures at
// that ratio; the designed geometry stays 113 x 401, and a swing paint still repaints only
// the logical pixels that hold what changed.
TEST_F(FaceTest, OnADenseScreenThePicturesAreDrawnAtItsRatio) {
    tick(1100);
    face->SetDevicePixelRatio(2.0);
    EXPECT_EQ(face->ImageList2_MetranomFon().Width(), pendulum::kFaceWidth);
    EXPECT_EQ(face->ImageList2_MetranomFon().image().width(), 2 * pendulum::kFaceWidth);
    EXPECT_EQ(image.Picture().image().devicePixelRatio(), 2.0) << "the picture on show follows";
    EXPECT_EQ(image.Picture().Width(), pendulum::kFaceWidth);
    tick(1100 + 5 * face->RefreshMs());
    EXPECT_TRUE(showing(face->ShownPicture()));
    EXPECT_EQ(image.Picture().image().size(),
              QSize(2 * pendulum::kFaceWidth, 2 * pendulum::kFaceHeight));
    face->SetDevicePixelRatio(1.0);
    EXPECT_EQ(image.Picture().image().width(), pendulum::kFaceWidth);
    EXPECT_TRUE(showing(face->ShownPicture()));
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
    testsupport::Trigger(*form, "V_Zvuk");
    EXPECT_TRUE(face().Saund());
}
