// The metronome's costs: redrawing all 101 pictures after a tempo change (it must fit well
// inside the 25 ms redraw delay, so a redraw never lags a drag of the weight), one 5 ms
// animation tick, and how many swing pictures are painted a second. Baselines: copying the
// background into the 101 pictures, the least any redraw has to do; painting every change
// of the swing's picture.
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

namespace {

// The share of the 25 ms redraw delay one iteration takes, in percent of CPU time (printed
// with the library's "s" suffix of an inverted rate).
benchmark::Counter shareOfRedrawDelay(benchmark::State& state) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * 0.025 / 100.0,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct Artwork {
    TBitmap background, base;
    Artwork() {
        background.LoadFromFile(VORNALET_RESOURCES "/metronome_background.png");
        base.LoadFromFile(VORNALET_RESOURCES "/metronome_base.png");
    }
};

const Artwork& artwork() {
    static const Artwork art;
    return art;
}

void BM_Baseline_CopyBackgroundInto101(benchmark::State& state) {
    PendulumFrames frames;
    frames.Create();
    for (auto _ : state) {
        for (int i = 0; i < pendulum::kFrameCount; ++i)
            frames[i].Canvas().Draw(0, 0, artwork().background);
        benchmark::ClobberMemory();
    }
    state.counters["share_of_25ms_%"] = shareOfRedrawDelay(state);
}
BENCHMARK(BM_Baseline_CopyBackgroundInto101)->Unit(benchmark::kMillisecond);

void BM_DrawAll101Frames(benchmark::State& state) {
    PendulumFrames frames;
    frames.Create();
    std::uint32_t spid = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        frames.Draw(spid, artwork().background, artwork().base);
        // Pictures are drawn when first shown: show every one.
        for (int i = 0; i < pendulum::kFrameCount; ++i)
            benchmark::DoNotOptimize(frames[i].image().constBits());
        benchmark::ClobberMemory();
    }
    state.counters["share_of_25ms_%"] = shareOfRedrawDelay(state);
}
// 120 beats per minute; 60000 ms (1 per minute, the weight at the top); 150 ms (400).
BENCHMARK(BM_DrawAll101Frames)->Arg(500)->Arg(60000)->Arg(150)->Unit(benchmark::kMillisecond);

// A tempo change while the pendulum stands still: only the picture on show is drawn.
void BM_TempoChangeShowingOneFrame(benchmark::State& state) {
    PendulumFrames frames;
    frames.Create();
    std::uint32_t spid = 500;
    for (auto _ : state) {
        spid = spid == 500 ? 499 : 500;
        frames.Draw(spid, artwork().background, artwork().base);
        benchmark::DoNotOptimize(frames[50].image().constBits());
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

// The main window's tick when the offset changes every time (the worst case: a picture swap
// on each tick), with and without painting the face at once.
void BM_WindowTick(benchmark::State& state) {
    std::int64_t now = 0;
    platform::setClock([&now] { return now; });
    FillRus();
    TForm1 form;
    form.show();
    QApplication::processEvents();
    form.Face().Timer4_Metranom_Ris().SetEnabled(false);
    const bool paint = state.range(0) != 0;
    for (auto _ : state) {
        now += 25; // 1/20 of a beat at 120 beats per minute: a different picture
        form.Face().Timer4_Metranom_Ris().Fire();
        if (paint) form.Widgets().Image2_Metranom->repaint();
    }
    platform::setClock({});
}
BENCHMARK(BM_WindowTick)->Arg(0)->Arg(1)->ArgNames({"paint"})->Unit(benchmark::kMicrosecond);

// The swing's pictures painted per second of a simulated clock, with the 5 ms tick and the
// one-shot paint fired when due, against the same run's count of the pictures the tick
// would paint if every change were painted (the rule before paints were limited to one per
// screen refresh). Argument: the beat period in milliseconds.
class StillSession : public MetronomeHost {
public:
    explicit StillSession(int spid) : spid_(spid) {}
    int BeatPeriod() const override { return spid_; }
    void SetBeatPeriod(int ms) override { spid_ = ms; }
    bool BeatsOn() const override { return false; }
    void SetBeatsOn(bool) override {}
    std::int64_t PendulumClock() const override { return 0; }
    void Swung(float) override {}

private:
    int spid_;
};

void BM_SwingPaints(benchmark::State& state) {
    const auto spid = static_cast<std::uint32_t>(state.range(0));
    constexpr std::int64_t kSimulatedMs = 10000;
    std::int64_t now = 0;
    platform::setClock([&now] { return now; });
    FillRus();
    TImage image;
    QAction sound(nullptr);
    StillSession session(static_cast<int>(spid));
    MetronomeFace face({&image, &sound, &session});
    face.CreateMetranomFrames();
    face.ConnectFace();
    face.DrawMetranomFrames(spid);
    // No event loop runs, so the timers fire only by hand below.
    face.StartSwinging();
    double paints = 0, everyChange = 0;
    for (auto _ : state) {
        int shown = face.ShownPicture();
        int lastOffset = 0;
        const std::int64_t start = now;
        for (now = start; now < start + kSimulatedMs; ++now) {
            if (now % 5 == 0) {
                const int offset = pendulum::swingOffset(pendulum::elapsedSeconds(now, 0), spid);
                if (offset != lastOffset) ++everyChange;
                lastOffset = offset;
                face.Timer4_Metranom_RisTimer();
            }
            if (face.SwingPaintDue() >= 0 && now >= face.SwingPaintDue()) face.SwingPaintTimer();
            if (face.ShownPicture() != shown) {
                shown = face.ShownPicture();
                ++paints;
            }
        }
    }
    const double seconds = static_cast<double>(state.iterations()) * kSimulatedMs / 1000.0;
    state.counters["paints_per_s"] = paints / seconds;
    state.counters["every_change_per_s"] = everyChange / seconds;
    state.counters["share"] = everyChange > 0 ? paints / everyChange : 0;
    platform::setClock({});
}
BENCHMARK(BM_SwingPaints)->Arg(120)->Arg(500)->Arg(2000)->ArgNames({"spid"})->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
