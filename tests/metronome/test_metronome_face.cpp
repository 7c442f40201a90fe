#include "app/TForm1.h"
#include "platform/Cp1251.h"
#include "tests/support/FakeClock.h"
#include "text/Text.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The main window's metronome, driven through its handlers with a fake clock; the window is
// not shown and no event loop runs, so no real tick interferes.
class MetronomeFace : public ::testing::Test {
protected:
    void SetUp() override {
        FillRus();
        form = std::make_unique<TForm1>();
    }
    void TearDown() override { form.reset(); }
    TImage* face() { return form->ui.Image2_Metranom; }
    bool showing(int frame) {
        return face()->Picture().image() == form->MetranomFrames[frame].image();
    }
    void tick(std::int64_t ms) {
        clock.now = ms;
        form->Timer4_Metranom_Ris->Fire();
    }

    testsupport::FakeClock clock{0};
    std::unique_ptr<TForm1> form;
};

} // namespace

TEST_F(MetronomeFace, StartsAt120WithTheWeightOnRow117) {
    EXPECT_EQ(form->Spid(), 500u);
    EXPECT_EQ(form->Timer1_metranom->Interval(), 500);
    EXPECT_TRUE(form->Timer4_Metranom_Ris->Enabled());
    EXPECT_TRUE(form->Timer5_Corect_Ris_Metranom->Enabled()); // redraws once after start
    EXPECT_TRUE(face()->Picture().Empty()); // until the first tick shows a picture
    ASSERT_EQ(form->ImageList2_MetranomFon.Width(), 113);
    ASSERT_EQ(form->ImageList2_MetranomFon.Height(), 401);
    ASSERT_EQ(form->ImageList3_Metranom_Podstav.Width(), 113);
    ASSERT_EQ(form->ImageList3_Metranom_Podstav.Height(), 46);
    const TCanvas& c = form->MetranomFrames[50].Canvas();
    EXPECT_EQ(c.Pixel(62, 116), clBlack);
    EXPECT_EQ(c.Pixel(62, 117), clWhite);
    EXPECT_EQ(c.Pixel(62, 118), 0xDFDFDF);
    EXPECT_EQ(c.Pixel(56, 6), clSilver);
    EXPECT_EQ(form->MetranomFrames[0].Canvas().Pixel(6, 9), clSilver);
    EXPECT_EQ(form->MetranomFrames[100].Canvas().Pixel(106, 9), clSilver);
}

TEST_F(MetronomeFace, ArtworkHasTheScaleAndTheDome) {
    const TCanvas& bg = form->ImageList2_MetranomFon.Canvas();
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
    const TBitmap& base = form->ImageList3_Metranom_Podstav;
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

TEST_F(MetronomeFace, TickShowsThePictureOnlyWhenTheOffsetChanges) {
    tick(0);
    EXPECT_TRUE(face()->Picture().Empty()) << "offset 0 equals the shown offset";
    tick(250);
    EXPECT_TRUE(showing(100));
    EXPECT_EQ(form->ShownFrame, 50);
    // Another tick at the same offset leaves whatever is on show alone.
    TBitmap marker(113, 401);
    face()->SetPicture(marker);
    tick(251);
    EXPECT_EQ(face()->Picture().image(), marker.image());
    tick(750);
    EXPECT_TRUE(showing(1));
    EXPECT_EQ(form->ShownFrame, -49);
    // The phase counts from the beat loop's clock reading.
    form->PendulumClock = 700;
    tick(950);
    EXPECT_TRUE(showing(100));
}

TEST_F(MetronomeFace, TempoChangeRedrawsOnceAfterTheDelay) {
    tick(250);
    form->Timer5_Corect_Ris_Metranom->SetEnabled(false);
    form->SetSpid(1000);
    EXPECT_EQ(form->Timer1_metranom->Interval(), 1000);
    EXPECT_TRUE(form->Timer5_Corect_Ris_Metranom->Enabled());
    // Not redrawn yet: the weight is still at 120.
    EXPECT_EQ(form->MetranomFrames[50].Canvas().Pixel(62, 117), clWhite);
    form->Timer5_Corect_Ris_Metranom->Fire();
    EXPECT_FALSE(form->Timer5_Corect_Ris_Metranom->Enabled());
    const TCanvas& c = form->MetranomFrames[50].Canvas();
    EXPECT_EQ(c.Pixel(62, 57), clWhite); // 60 beats per minute: the tick row 57
    EXPECT_EQ(c.Pixel(62, 117), clBlack);
    // The picture on show takes the new weight at once.
    EXPECT_TRUE(showing(100));
}

TEST_F(MetronomeFace, DraggingTheWeightWhileStopped) {
    form->Image2_MetranomMouseDown(Qt::LeftButton, 56, 122);
    EXPECT_FALSE(form->Timer4_Metranom_Ris->Enabled());
    EXPECT_EQ(face()->cursor().shape(), Qt::PointingHandCursor);
    form->Timer5_Corect_Ris_Metranom->SetEnabled(false);
    form->Image2_MetranomMouseMove(Qt::LeftButton, 56, 122); // dd = 125: caught 5 below
    EXPECT_EQ(form->Drag.GrabOffset, 5);
    form->Image2_MetranomMouseMove(Qt::LeftButton, 56, 247); // dd = 250
    EXPECT_EQ(form->Spid(), 244u);
    EXPECT_TRUE(form->Timer5_Corect_Ris_Metranom->Enabled());
    EXPECT_TRUE(showing(56));
    form->Image2_MetranomMouseUp(Qt::LeftButton, 56, 247);
    EXPECT_FALSE(form->Timer1_metranom->Enabled());
    EXPECT_FALSE(form->Timer4_Metranom_Ris->Enabled());
    EXPECT_TRUE(showing(50));
    EXPECT_EQ(face()->cursor().shape(), Qt::ArrowCursor);
    form->Timer5_Corect_Ris_Metranom->Fire();
    EXPECT_EQ(form->MetranomFrames[50].Canvas().Pixel(62, 241), clWhite); // T 245: row 241
    EXPECT_TRUE(showing(50));
}

TEST_F(MetronomeFace, FarToTheSidesShowsTheEndPicturesAndKeepsTheTempo) {
    form->Image2_MetranomMouseDown(Qt::LeftButton, 56, 122);
    form->Image2_MetranomMouseMove(Qt::LeftButton, 56, 122);
    ASSERT_EQ(form->Drag.WeightGrabbed, 1);
    form->Timer5_Corect_Ris_Metranom->SetEnabled(false);
    form->Image2_MetranomMouseMove(Qt::LeftButton, -400, 300);
    EXPECT_TRUE(showing(0));
    form->Image2_MetranomMouseMove(Qt::LeftButton, 700, 300);
    EXPECT_TRUE(showing(100));
    EXPECT_EQ(form->Spid(), 500u);
    EXPECT_FALSE(form->Timer5_Corect_Ris_Metranom->Enabled());
}

TEST_F(MetronomeFace, ButtonDownAndUpWhileReadingPausesAndResumes) {
    form->Running = true;
    form->Timer1_metranom->SetEnabled(true);
    form->PendulumClock = 1234;
    form->Image2_MetranomMouseDown(Qt::RightButton, 10, 10);
    EXPECT_FALSE(form->Timer1_metranom->Enabled());
    EXPECT_FALSE(form->Timer4_Metranom_Ris->Enabled());
    form->Image2_MetranomMouseUp(Qt::RightButton, 10, 10);
    EXPECT_TRUE(form->Timer1_metranom->Enabled());
    EXPECT_TRUE(form->Timer4_Metranom_Ris->Enabled());
    EXPECT_EQ(form->Spid(), 500u);
    EXPECT_EQ(form->PendulumClock, 1234);
    form->Running = false;
    form->Timer1_metranom->SetEnabled(false);
}

TEST_F(MetronomeFace, ContinuousScrollStepsOnlyForward) {
    form->Geo.LinePitch = 30;
    tick(250);
    EXPECT_EQ(form->ScrollRow, 0) << "page mode does not scroll";
    form->Regim_skrol = 1;
    tick(250);
    EXPECT_EQ(form->ScrollRow, 0) << "only while reading";
    form->Running = true;
    tick(250);
    EXPECT_EQ(form->ScrollRow, 8);
    tick(100);
    EXPECT_EQ(form->ScrollRow, 8);
    tick(1000);
    EXPECT_EQ(form->ScrollRow, 30);
    form->Running = false;
}

TEST_F(MetronomeFace, SoundSwitchCaptionNamesTheNextAction) {
    QAction* item = form->ui.V_Zvuk;
    EXPECT_EQ(item->text(), QString::fromUtf8("Выключить звук"));
    item->trigger();
    EXPECT_FALSE(form->Saund);
    EXPECT_EQ(item->text(), QString::fromUtf8("Включить звук"));
    item->trigger();
    EXPECT_TRUE(form->Saund);
    EXPECT_EQ(item->text(), QString::fromUtf8("Выключить звук"));
}
