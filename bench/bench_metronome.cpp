// The metronome's costs: drawing all 101 pictures after a tempo change (it must fit well
// inside the 25 ms redraw delay, so a redraw never lags a drag of the weight), the memory
// they take, one animation tick, and how many ticks and paints the swing makes a second.
// Baselines: copying the background into 101 whole pictures, the least drawing them whole
// has to do, and the memory those take; ticking every 5 ms and painting every change of the
// swing's picture.
#include "app/TForm1Widgets.h"
#include "bench/QtBenchmarks.h"
#include "metronome/MetronomeFace.h"
#include "metronome/PendulumFrames.h"
#include "metronome/PendulumSwing.h"
#include "platform/Clock.h"
#include "platform/TImage.h"
#include "text/Text.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The share of the 25 ms redraw delay one iteration takes, in percent of CPU time (printed
// with the library's "s" suffix of an inverted rate).
benchmark::Counter shareOfRedrawDelay(benchmark::State& state) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * 0.025 / 100.0,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The face's artwork at ratio 1, or the pictures drawn for ratio 2.
struct Artwork {
    TBitmap background, base;
    explicit Artwork(int ratio) {
        const char* suffix = ratio == 2 ? "@2x.png" : ".png";
        for (auto [picture, name] :
             {std::pair{&background, "metronome_background"}, std::pair{&base, "metronome_base"}}) {
            picture->LoadFromFile(std::string(VORNALET_RESOURCES "/") + name + suffix);
            QImage image = picture->image();
            image.setDevicePixelRatio(ratio);
            picture->setImage(image);
        }
    }
};

const Artwork& artwork(int ratio = 1) {
    static const Artwork one(1), two(2);
    return ratio == 2 ? two : one;
}

void BM_Baseline_CopyBackgroundInto101(benchmark::State& state) {
    std::vector<TBitmap> whole(pendulum::kFrameCount,
                               TBitmap(pendulum::kFaceWidth, pendulum::kFaceHeight));
    for (auto _ : state) {
        for (TBitmap& picture : whole)
            picture.Canvas().Draw(0, 0, artwork().background);
        benchmark::ClobberMemory();
    }
    state.counters["share_of_25ms_%"] = shareOfRedrawDelay(state);
    state.counters["bytes"] = static_cast<double>(pendulum::kFrameCount) *
                              static_cast<double>(whole[0].image().sizeInBytes());
}
BENCHMARK(BM_Baseline_CopyBackgroundInto101)->Unit(benchmark::kMillisecond);

void BM_DrawAll101Frames(benchmark::State& state) {
    PendulumFrames frames;
    frames.Create();
    std::uint32_t spid = static_cast<std::uint32_t>(state.range(0));
    const int ratio = static_cast<int>(state.range(1));
    TBitmap shown = frames.Picture(50);
    for (auto _ : state) {
        frames.Draw(spid, artwork(ratio).background, artwork(ratio).base, ratio);
        // Pictures are drawn when first shown: show every one.
        shown = frames.Picture(0);
        for (int i = 1; i < pendulum::kFrameCount; ++i)
            benchmark::DoNotOptimize(frames.Show(shown, i - 1, i));
        benchmark::ClobberMemory();
    }
    state.counters["share_of_25ms_%"] = shareOfRedrawDelay(state);
    state.counters["bytes"] = static_cast<double>(frames.Bytes());
}
// 120 beats per minute; 60000 ms (1 per minute, the weight at the top); 150 ms (400); at
// device pixel ratio 1 and 2.
BENCHMARK(BM_DrawAll101Frames)
    ->Args({500, 1})
    ->Args({60000, 1})
    ->Args({150, 1})
    ->Args({500, 2})
    ->ArgNames({"spid", "ratio"})
    ->Unit(benchmark::kMillisecond);

// A tempo change while the pendulum stands still: only the picture on show is drawn.
void BM_TempoChangeShowingOneFrame(benchmark::State& state) {
    PendulumFrames frames;
    frames.Create();
    std::uint32_t spid = 500;
    for (auto _ : state) {
        spid = spid == 500 ? 499 : 500;
        frames.Draw(spid, artwork().background, artwork().base);
        benchmark::DoNotOptimize(frames.Picture(50).image().constBits());
        benchmark::ClobberMemory();
    }
    state.counters["share_of_25ms_%"] = shareOfRedrawDelay(state);
}
BENCHMARK(BM_TempoChangeShowingOneFrame)->Unit(benchmark::kMillisecond);

void BM_TickArithmetic(benchmark::State& state) {
    std::int64_t now = 0;
    int sum = 0;
    for (auto _ : state) {
        now += 5;
        sum += pendulum::swingOffset(pendulum::elapsedSeconds(now, 0), 500);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TickArithmetic)->Unit(benchmark::kMicrosecond);

// Showing the next picture of the swing: changing the picture on show in place, against
// making a whole one.
void BM_ShowNextPicture(benchmark::State& state) {
    PendulumFrames frames;
    frames.Create();
    frames.Draw(500, artwork().background, artwork().base);
    const bool whole = state.range(0) != 0;
    TBitmap shown = frames.Picture(50);
    int from = 50;
    for (auto _ : state) {
        const int to = from == 50 ? 53 : 50;
        if (whole)
            shown = frames.Picture(to);
        else
            benchmark::DoNotOptimize(frames.Show(shown, from, to));
        from = to;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShowNextPicture)->Arg(0)->Arg(1)->ArgNames({"whole"})->Unit(benchmark::kMicrosecond);

// The main window's tick when the offset changes every time (the worst case: a picture swap
// on each tick), with and without painting the face at once. The benchmark runs on the
// offscreen platform, where the face paints through Qt's window buffer; on an X11 display it
// puts the changed rows straight into its own window instead, and what that costs with the
// X server's part is measured by bench/whole_program.py.
void BM_WindowTick(benchmark::State& state) {
    std::int64_t now = 0;
    platform::setClock([&now] { return now; });
    TForm1 form;
    form.show();
    QApplication::processEvents();
    form.Face().Timer4_Metranom_Ris().SetEnabled(false);
    const bool paint = state.range(0) != 0;
    for (auto _ : state) {
        now += 25; // 1/20 of a beat at 120 beats per minute: a different picture
        form.Face().Timer4_Metranom_Ris().Fire();
        if (paint) QApplication::processEvents(); // paints what the tick changed
    }
    platform::setClock({});
}
BENCHMARK(BM_WindowTick)->Arg(0)->Arg(1)->ArgNames({"paint"})->Unit(benchmark::kMicrosecond);

// The swing's ticks and paints per second of a simulated clock, the tick fired when it is
// due, against the same run's count of the 5 ms ticks and of the pictures painting every
// change would paint (the rule before ticks were armed for the next change and paints
// limited to one per screen refresh). Argument: the beat period in milliseconds.
class StillSession : public MetronomeHost {
public:
    explicit StillSession(int spid) : spid_(spid) {}
    int BeatPeriod() const override { return spid_; }
    void SetBeatPeriod(int ms) override { spid_ = ms; }
    bool BeatsOn() const override { return false; }
    void SetBeatsOn(bool) override {}
    std::int64_t PendulumClock() const override { return 0; }
    bool Swung(float) override { return false; }
    std::int64_t NextScrollStep(std::int64_t) const override { return -1; }

private:
    int spid_;
};

void BM_SwingTicks(benchmark::State& state) {
    const auto spid = static_cast<std::uint32_t>(state.range(0));
    constexpr std::int64_t kSimulatedMs = 10000;
    std::int64_t now = 0;
    platform::setClock([&now] { return now; });
    TImage image;
    QAction sound(nullptr);
    StillSession session(static_cast<int>(spid));
    MetronomeFace face({&image, &sound, &session});
    face.CreateMetranomFrames();
    face.ConnectFace();
    face.DrawMetranomFrames(spid);
    // No event loop runs, so the tick fires only by hand below.
    face.StartSwinging();
    double ticks = 0, paints = 0, everyChange = 0, every5ms = 0;
    for (auto _ : state) {
        int shown = face.ShownPicture();
        int lastOffset = 0;
        const std::int64_t start = now;
        for (now = start; now < start + kSimulatedMs; ++now) {
            if (now % 5 == 0) {
                ++every5ms;
                const int offset = pendulum::swingOffset(pendulum::elapsedSeconds(now, 0), spid);
                if (offset != lastOffset) ++everyChange;
                lastOffset = offset;
            }
            if (now == face.TickDue()) {
                ++ticks;
                face.Timer4_Metranom_RisTimer();
            }
            if (face.ShownPicture() != shown) {
                shown = face.ShownPicture();
                ++paints;
            }
        }
    }
    const double seconds = static_cast<double>(state.iterations()) * kSimulatedMs / 1000.0;
    state.counters["ticks_per_s"] = ticks / seconds;
    state.counters["paints_per_s"] = paints / seconds;
    state.counters["5ms_ticks_per_s"] = every5ms / seconds;
    state.counters["every_change_per_s"] = everyChange / seconds;
    platform::setClock({});
}
BENCHMARK(BM_SwingTicks)
    ->Arg(120)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(60000)
    ->ArgNames({"spid"})
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
