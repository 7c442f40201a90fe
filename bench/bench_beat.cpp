// The beat handler in the real window (offscreen) on a 1920 x 1040 client area: the page-turn
// beat (a whole screen composed and drawn) and the beats of continuous scrolling, each as a
// share of the shortest beat period, 120 ms. The 72 pt font is the largest the font dialog
// lists; the dialog sets no limit, and smaller fonts put more words on a page, so 18 pt (the
// designed 24 pixels) and 8 pt are measured too. "with_paint" adds painting the window
// afterwards, which Qt does after the handler returns.
#include "bench/BeatWindow.h"
#include "display/ScrollView.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr double kShortestBeatMs = 120.0;

const std::string& Document() {
    static const std::string path = beatbench::WriteProse(8 << 20);
    return path;
}

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_PageTurnBeat(benchmark::State& state) {
    const int pixels = static_cast<int>(state.range(0));
    const bool paint = state.range(1) != 0;
    auto form = beatbench::OpenWindow(Document(), 1920, 1040, pixels, 0);
    form->N5Click();
    double total = 0;
    for (auto _ : state) {
        // Walk to the beat that turns the page.
        while (form->TargetLine < form->Geo.LinesOnScreen || form->BeatPhase) {
            form->Timer1_metranomTimer();
            if (!form->Running) form->N5Click();
        }
        const auto start = std::chrono::steady_clock::now();
        form->Timer1_metranomTimer();
        if (paint) form->ui.ClientArea->repaint();
        const double ms = Ms(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(ms / 1000);
        total += ms;
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["lines"] = form->Geo.LinesOnScreen;
    state.counters["share_of_120ms_pct"] = 100 * mean / kShortestBeatMs;
}
BENCHMARK(BM_PageTurnBeat)
    ->ArgsProduct({{96, 24, 11}, {0, 1}})
    ->ArgNames({"font_px", "with_paint"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

void BM_ScrollBeats(benchmark::State& state) {
    const int pixels = static_cast<int>(state.range(0));
    const bool paint = state.range(1) != 0;
    auto form = beatbench::OpenWindow(Document(), 1920, 1040, pixels, 1);
    form->N5Click();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        form->Timer1_metranomTimer();
        if (paint) form->ScrollPole->repaint();
        const double ms = Ms(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(ms / 1000);
        total += ms;
        if (!form->Running) form->N5Click();
    }
    state.counters["share_of_120ms_pct"] =
        100 * total / static_cast<double>(state.iterations()) / kShortestBeatMs;
}
BENCHMARK(BM_ScrollBeats)
    ->ArgsProduct({{96, 24, 11}, {0, 1}})
    ->ArgNames({"font_px", "with_paint"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(Document().c_str());
    platform::setClickSound(nullptr);
    return 0;
}
