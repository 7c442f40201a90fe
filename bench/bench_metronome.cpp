// The metronome's two costs: redrawing all 101 pictures after a tempo change (it must fit
// well inside the 25 ms redraw delay, so a redraw never lags a drag of the weight) and one
// 5 ms animation tick. Baseline: copying the background into the 101 pictures, the least
// any redraw has to do.
#include "app/TForm1.h"
#include "metronome/PendulumFrames.h"
#include "metronome/PendulumSwing.h"
#include "platform/Clock.h"
#include "text/Text.h"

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
        if (paint) form.ui.Image2_Metranom->repaint();
    }
    platform::setClock({});
}
BENCHMARK(BM_WindowTick)->Arg(0)->Arg(1)->ArgNames({"paint"})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
