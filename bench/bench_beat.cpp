// The beat handler in the real window (offscreen) on a 1920 x 1040 client area: the page-turn
// beat (a whole screen composed and drawn) and the beats of continuous scrolling, each as a
// share of the shortest beat period, 120 ms. The 72 pt font is the largest the font dialog
// lists; the dialog sets no limit, and smaller fonts put more words on a page, so 18 pt (the
// designed 24 pixels) and 8 pt are measured too. "with_paint" adds painting the window
// afterwards, which Qt does after the handler returns.
#include "bench/BeatWindow.h"
#include "display/ScrollView.h"

#include <algorithm>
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
        while (form->TargetLine < form->View().Geo().LinesOnScreen || form->BeatPhase) {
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
    state.counters["lines"] = form->View().Geo().LinesOnScreen;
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
        if (paint) form->View().Scroll()->repaint();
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

// Documents without a single separator: 10 MB of one letter, and a 1 GiB sparse file (zero
// bytes). Every word ends at the 9000-character cap, so each beat reads a bounded stretch;
// "max_ms" is the slowest beat (goal: under 5 ms).
const std::string& NoSeparatorDocument(int kind) {
    static const std::string letters = [] {
        std::string pattern = "/tmp/bench_beat-XXXXXX";
        const int fd = mkstemp(pattern.data());
        const std::string block(1 << 20, '\xE0');
        for (int k = 0; k < 10; ++k)
            if (fd < 0 || write(fd, block.data(), block.size()) != std::ssize(block)) std::abort();
        close(fd);
        return pattern;
    }();
    static const std::string zeros = [] {
        std::string pattern = "/tmp/bench_beat-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0 || ftruncate(fd, std::int64_t{1} << 30) != 0) std::abort();
        close(fd);
        return pattern;
    }();
    return kind == 0 ? letters : zeros;
}

void BM_NoSeparatorBeats(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    auto form = beatbench::OpenWindow(NoSeparatorDocument(kind), 1920, 1040, 24, mode);
    form->N5Click();
    double total = 0, slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        form->Timer1_metranomTimer();
        const double ms = Ms(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(ms / 1000);
        total += ms;
        slowest = std::max(slowest, ms);
        if (!form->Running) form->N5Click();
    }
    state.counters["max_ms"] = slowest;
    state.counters["mean_ms"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NoSeparatorBeats)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"zeros", "scroll"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(Document().c_str());
    unlink(NoSeparatorDocument(0).c_str());
    unlink(NoSeparatorDocument(1).c_str());
    platform::setClickSound(nullptr);
    return 0;
}
