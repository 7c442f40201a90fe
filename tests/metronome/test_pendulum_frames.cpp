#include "metronome/PendulumFrames.h"
#include "metronome/Tempo.h"

#include <QRect>
#include <QSize>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace pendulum;

namespace {

TBitmap blackField(int w, int h) {
    TBitmap b(w, h);
    b.Canvas().Brush.Color = clBlack;
    b.Canvas().FillRect({0, 0, w, h});
    return b;
}

// Frames over a plain black field and no base, so every lit pixel is rod or weight.
PendulumFrames drawnFrames(std::uint32_t spid) {
    PendulumFrames frames;
    frames.Create();
    frames.Draw(spid, blackField(kFaceWidth, kFaceHeight), TBitmap());
    return frames;
}

} // namespace

TEST(PendulumGeometry, RodTopsAndDirections) {
    const FrameGeometry upright(50);
    EXPECT_EQ(upright.xt, 56);
    EXPECT_EQ(upright.d, 6);
    EXPECT_EQ(upright.A, 0.0f);
    EXPECT_EQ(upright.B, static_cast<float>(391.0 / 394.0));
    struct Case {
        int frame, xt, d;
    } cases[] = {{0, 6, 9}, {100, 106, 9}, {49, 55, 6}, {25, 31, 6}, {10, 16, 8}};
    for (const Case& c : cases) {
        const FrameGeometry g(c.frame);
        EXPECT_EQ(g.xt, c.xt) << c.frame;
        EXPECT_EQ(g.d, c.d) << c.frame;
    }
    // Leaning left and right mirror each other's direction.
    EXPECT_EQ(FrameGeometry(0).A, -FrameGeometry(100).A);
    EXPECT_EQ(FrameGeometry(0).B, FrameGeometry(100).B);
    EXPECT_EQ(FrameGeometry(0).A, static_cast<float>(50.0 / 394.0));
}

TEST(PendulumGeometry, RimOfUprightWeightAtTheTempoRow) {
    // Row 397 - (391/394) (402 - T), truncated: the scale's tick row T - 3 at the slow end
    // and at 120, up to two rows above it at the fast end.
    const FrameGeometry g(50);
    struct Case {
        int T, row;
    } cases[] = {{10, 7}, {60, 57}, {120, 117}, {200, 196}, {350, 345}};
    for (const Case& c : cases) {
        const int M = 400 - c.T;
        EXPECT_EQ(g.Left(M + 2, 7.5).y, c.row) << c.T;
        EXPECT_EQ(g.Right(M + 2, 7.5).y, c.row) << c.T;
    }
}

TEST(PendulumFrames, UprightFrameAt120BeatsPerMinute) {
    const PendulumFrames frames = drawnFrames(500);
    const TBitmap cPicture = frames.Picture(50);
    const TCanvas& c = cPicture.Canvas();
    // The outer rim's upper edge on row 117 (M = 280), light above the inner rim and body.
    for (int x = 48; x <= 62; ++x) {
        if (x < 51 || x > 60) { // beside the rod
            EXPECT_EQ(c.Pixel(x, 116), clBlack) << x;
        }
        EXPECT_EQ(c.Pixel(x, 117), clWhite) << x;
        if (x > 48) { // at 48 the outer rim's side passes
            EXPECT_EQ(c.Pixel(x, 118), 0xDFDFDF) << x;
        }
    }
    EXPECT_EQ(c.Pixel(47, 117), clBlack);
    EXPECT_EQ(c.Pixel(63, 117), clBlack);
    // Nothing of the weight above it: off the rod, the field is black up to row 116.
    for (int y = 0; y < 117; ++y) {
        for (int x : {30, 45, 48, 62, 66, 80})
            ASSERT_EQ(c.Pixel(x, y), clBlack) << x << "," << y;
    }
    // The zig-zag fills the body grey, across the rod, widening downward.
    for (int y = 120; y <= 140; ++y)
        EXPECT_EQ(c.Pixel(56, y), clGray) << y;
    EXPECT_EQ(c.Pixel(39, 140), clGray);
    EXPECT_EQ(c.Pixel(39, 122), clBlack);
    // The rod: silver core up to its top (56, 6), light then white rims above it.
    EXPECT_EQ(c.Pixel(56, 6), clSilver);
    EXPECT_EQ(c.Pixel(56, 200), clSilver);
    EXPECT_EQ(c.Pixel(56, 5), 0xDFDFDF);
    EXPECT_EQ(c.Pixel(56, 4), clWhite);
    EXPECT_EQ(c.Pixel(56, 3), clBlack);
    // Light rims on the left side, dark ones on the right, the silver core between.
    const TColor across[] = {clBlack,  clWhite,  0xDFDFDF, clSilver, clSilver, clSilver,
                             clSilver, clSilver, clSilver, clGray,   clBlack,  clBlack};
    for (int x = 50; x <= 61; ++x)
        EXPECT_EQ(c.Pixel(x, 200), across[x - 50]) << x;
}

TEST(PendulumFrames, RodTopsOfTheSideFrames) {
    const PendulumFrames frames = drawnFrames(500);
    EXPECT_EQ(frames.Picture(0).Canvas().Pixel(6, 9), clSilver);
    EXPECT_EQ(frames.Picture(100).Canvas().Pixel(106, 9), clSilver);
    // The rod's centre line runs from its top to the pivot.
    EXPECT_EQ(frames.Picture(0).Canvas().Pixel(31, 203), clSilver);
    EXPECT_EQ(frames.Picture(100).Canvas().Pixel(81, 203), clSilver);
    EXPECT_EQ(frames.Picture(0).Canvas().Pixel(81, 203), clBlack);
    EXPECT_EQ(frames.Picture(100).Canvas().Pixel(31, 203), clBlack);
}

TEST(PendulumFrames, WeightFollowsTheTempo) {
    const PendulumFrames slow = drawnFrames(1000); // 60 beats per minute: rim row 57
    EXPECT_EQ(slow.Picture(50).Canvas().Pixel(62, 57), clWhite);
    EXPECT_EQ(slow.Picture(50).Canvas().Pixel(62, 56), clBlack);
    EXPECT_EQ(slow.Picture(50).Canvas().Pixel(62, 117), clBlack);
    // Past the scale's end (350) the weight stays where 350 puts it, its rim on row 345,
    // above the base: at 400 beats per minute it would lie on the pivot, at 500 below it.
    const TBitmap end = drawnFrames(171).Picture(50);
    EXPECT_EQ(end.Canvas().Pixel(62, 345), clWhite);
    for (const std::uint32_t spid : {166u, 150u, 120u, 1u})
        EXPECT_EQ(drawnFrames(spid).Picture(50).image(), end.image()) << spid;
}

TEST(PendulumFrames, BaseCoversOnlyItsOpaquePart) {
    TBitmap base(kFaceWidth, kBaseHeight);
    base.Canvas().Brush.Color = clFuchsia;
    base.Canvas().FillRect({0, 0, kFaceWidth, kBaseHeight});
    base.Canvas().Brush.Color = clGray;
    base.Canvas().FillRect({40, 0, 73, kBaseHeight});
    base.Transparent = true;
    base.SetTransparentColor(clFuchsia);
    PendulumFrames frames;
    frames.Create();
    frames.Draw(500, blackField(kFaceWidth, kFaceHeight), base);
    const TBitmap cPicture = frames.Picture(50);
    const TCanvas& c = cPicture.Canvas();
    EXPECT_EQ(c.Pixel(56, 380), clGray);   // the rod's foot is hidden
    EXPECT_EQ(c.Pixel(56, 354), clSilver); // above the base it shows
    EXPECT_EQ(c.Pixel(10, 380), clBlack);  // the clear part leaves the field
    const TBitmap leaningPicture = frames.Picture(0);
    const TCanvas& leaning = leaningPicture.Canvas();
    EXPECT_EQ(leaning.Pixel(56, 396), clGray);
}

// Pictures drawn when first asked for are the pictures drawing each whole gives, whichever
// were shown at the tempo before.
TEST(PendulumFrames, PicturesDrawnOnFirstShowAreThoseDrawnAtOnce) {
    TBitmap background = blackField(kFaceWidth, kFaceHeight);
    background.Canvas().Brush.Color = clTeal;
    background.Canvas().FillRect({10, 20, 60, 300});
    TBitmap base(kFaceWidth, 46);
    base.Canvas().Brush.Color = clMaroon;
    base.Canvas().FillRect({5, 5, 100, 40});
    PendulumFrames frames;
    frames.Create();
    frames.Draw(1000, background, base);
    for (int i : {0, 50, 73})
        (void)frames.Picture(i).image();
    frames.Draw(250, background, base);
    for (int i = 0; i < kFrameCount; ++i) {
        TBitmap expected(kFaceWidth, kFaceHeight);
        DrawFrame(expected.Canvas(), FrameGeometry(i), tempo::weightDistance(250), background,
                  base);
        ASSERT_EQ(frames.Picture(i).image(), expected.image()) << "frame " << i;
    }
    // Before any drawing a picture is the white one of its size.
    PendulumFrames blank;
    blank.Create();
    EXPECT_EQ(blank.Picture(7).Width(), kFaceWidth);
    EXPECT_EQ(blank.Picture(7).Canvas().Pixel(3, 3), clWhite);
}

namespace {

// The face's artwork; at ratio 2 the pictures drawn for it.
TBitmap artwork(const char* name, double ratio = 1.0) {
    TBitmap picture;
    const std::string file = std::string(name) + (ratio == 1.0 ? ".png" : "@2x.png");
    EXPECT_TRUE(picture.LoadFromFile(std::string(VORNALET_RESOURCES) + "/" + file)) << file;
    QImage image = picture.image();
    image.setDevicePixelRatio(ratio);
    picture.setImage(image);
    return picture;
}

} // namespace

// The pictures are kept as their differences from the fixed face; every picture shown, whole
// or by changing the one on show into it, is the one drawing it whole gives, at the slowest
// tempo, at 120, at 400 and beyond (the weight off the picture).
TEST(PendulumFrames, EveryPictureAsDrawnWholeAtEveryTempoAndInEveryChange) {
    PendulumFrames frames;
    frames.Create();
    struct Case {
        std::uint32_t spid;
        double ratio;
    } cases[] = {{60000, 1}, {500, 1}, {150, 1}, {120, 1}, {500, 2}, {150, 2}};
    for (const auto [spid, ratio] : cases) {
        SCOPED_TRACE(spid);
        SCOPED_TRACE(ratio);
        const TBitmap background = artwork("metronome_background", ratio);
        const TBitmap base = artwork("metronome_base", ratio);
        ASSERT_EQ(background.Width(), kFaceWidth);
        ASSERT_TRUE(base.Transparent);
        frames.Draw(spid, background, base, ratio);
        std::vector<QImage> expected;
        for (int i = 0; i < kFrameCount; ++i) {
            TBitmap whole(kFaceWidth, kFaceHeight);
            whole.SetDevicePixelRatio(ratio);
            DrawFrame(whole.Canvas(), FrameGeometry(i), tempo::weightDistance(spid), background,
                      base);
            expected.push_back(whole.image());
        }
        // Shown one after another as the swing and the drag do: neighbours, far jumps, back.
        TBitmap shown = frames.Picture(50);
        ASSERT_EQ(shown.image(), expected[50]);
        int from = 50;
        for (const int to : {51, 52, 100, 99, 0, 1, 50, 49, 73, 73, 26, 100, 0, 50}) {
            const QImage before = shown.image().copy();
            const std::vector<QRect> changed = frames.Show(shown, from, to);
            ASSERT_EQ(shown.image(), expected[to]) << from << " -> " << to;
            // Every pixel that differs lies in a rectangle given as changed.
            for (int y = 0; y < before.height(); ++y) {
                for (int x = 0; x < before.width(); ++x) {
                    if (before.pixel(x, y) == shown.image().pixel(x, y)) continue;
                    const bool inside =
                        std::any_of(changed.begin(), changed.end(),
                                    [&](const QRect& r) { return r.contains(x, y); });
                    ASSERT_TRUE(inside) << x << "," << y << " in " << from << " -> " << to;
                }
            }
            from = to;
        }
        for (int i = 0; i < kFrameCount; ++i)
            ASSERT_EQ(frames.Picture(i).image(), expected[i]) << "frame " << i;
    }
}

// The 101 pictures take a small part of what 101 whole pictures would (18.3 MB).
TEST(PendulumFrames, AllPicturesTakeLessThanFiveWholeOnes) {
    PendulumFrames frames;
    frames.Create();
    frames.Draw(500, artwork("metronome_background"), artwork("metronome_base"));
    for (int i = 0; i < kFrameCount; ++i)
        (void)frames.Picture(i);
    const std::size_t whole = kFaceWidth * kFaceHeight * 4;
    EXPECT_LT(frames.Bytes(), 5 * whole) << frames.Bytes();
    EXPECT_GT(frames.Bytes(), whole / 2) << "the differences are counted";
}

// At ratio 2 the pictures hold 226 x 802 device pixels and the rod and weight are drawn at
// that resolution: their slanted edges step by one device pixel, not by the 2 x 2 blocks of
// a ratio-1 picture doubled. The differences still take a small part of 101 whole pictures.
TEST(PendulumFrames, AtRatioTwoTheRodIsDrawnAtTheDeviceResolution) {
    const TBitmap background = artwork("metronome_background", 2.0);
    const TBitmap base = artwork("metronome_base", 2.0);
    PendulumFrames frames;
    frames.Create();
    frames.Draw(500, background, base, 2.0);
    TBitmap face(kFaceWidth, kFaceHeight);
    face.SetDevicePixelRatio(2.0);
    face.Canvas().Draw(0, 0, background);
    face.Canvas().Draw(0, kBaseTop, base);
    for (const int frame : {20, 50, 85}) {
        const QImage picture = frames.Picture(frame).image();
        ASSERT_EQ(picture.size(), QSize(2 * kFaceWidth, 2 * kFaceHeight));
        EXPECT_EQ(picture.devicePixelRatio(), 2.0);
        // Of the 2 x 2 blocks where the rod or the weight lies, the share that are not one
        // colour: none in a ratio-1 picture doubled.
        int drawn = 0, mixed = 0;
        for (int y = 0; y + 1 < picture.height(); y += 2) {
            for (int x = 0; x + 1 < picture.width(); x += 2) {
                const QRgb block[] = {picture.pixel(x, y), picture.pixel(x + 1, y),
                                      picture.pixel(x, y + 1), picture.pixel(x + 1, y + 1)};
                bool differs = false;
                for (int i = 0; i < 4; ++i)
                    differs |= block[i] != face.image().pixel(x + i % 2, y + i / 2);
                if (!differs) continue;
                ++drawn;
                mixed += !(block[0] == block[1] && block[1] == block[2] && block[2] == block[3]);
            }
        }
        ASSERT_GT(drawn, 1000) << frame;
        if (frame != 50) { // the upright rod has only straight edges
            EXPECT_GT(mixed, drawn / 10) << frame << ": " << mixed << " of " << drawn;
        }
    }
    for (int i = 0; i < kFrameCount; ++i)
        (void)frames.Picture(i);
    const std::size_t whole = 4 * kFaceWidth * kFaceHeight * 4;
    EXPECT_LT(frames.Bytes(), 5 * whole) << frames.Bytes();
}
