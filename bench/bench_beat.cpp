// The beat handler in the real window (offscreen) on a 1920 x 1040 client area: the page-turn
// beat (a whole screen composed and drawn) and the beats of continuous scrolling, each as a
// share of the shortest beat period, 120 ms. The 72 pt font is the largest the font dialog
// lists; the dialog sets no limit, and smaller fonts put more words on a page, so 18 pt (the
// designed 24 pixels) and 8 pt are measured too. "with_paint" adds painting what the
// window repaints afterwards, which Qt does after the handler returns. The "_Ratio2" runs do the
// same on a screen of device pixel ratio 2 (the same logical window, four times the device pixels);
// "vs_ratio1" is their time over the ratio-1 run's, which is also the cost per logical
// pixel against ratio 1.
#include "app/TForm1Widgets.h"
#include "bench/BeatWindow.h"
#include "bench/QtBenchmarks.h"
#include "display/ScrollView.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kShortestBeatMs = 120.0;

const std::string& Document() {
    static const std::string path = beatbench::WriteProse(8 << 20);
    return path;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Mean milliseconds of the ratio-1 runs, by benchmark and arguments, for the ratio-2 runs.
std::map<std::string, double>& ratio1Means() {
    static std::map<std::string, double> means;
    return means;
}

void compareWithRatio1(benchmark::State& state, const std::string& key, double ratio, double mean) {
    if (ratio == 1.0) {
        ratio1Means()[key] = mean;
        return;
    }
    const auto found = ratio1Means().find(key);
    if (found != ratio1Means().end() && found->second > 0)
        state.counters["vs_ratio1"] = mean / found->second;
}

// Mean milliseconds of the ratio-1 page turns, by font and painting, composed at the turn and
// painted opaquely, by the wall clock and in the thread's processor time (which waiting
// behind other jobs does not stretch): the baseline of a stopped re-layout.
struct TurnMean {
    double ms = 0, cpuMs = 0;
};
std::map<std::string, TurnMean>& pageTurnMeans() {
    static std::map<std::string, TurnMean> means;
    return means;
}

std::string turnKey(std::int64_t pixels, std::int64_t paint) {
    return std::to_string(pixels) + "/" + std::to_string(paint);
}

// "ahead" 1 is the program: the next screen composed over the line-start beats, the turn a
// swap of pictures; 0 composes the whole screen at the turn, the baseline in the same run.
// "opaque" 1 is the program: the text view copies the page and paints the target and the
// background beneath it itself; 0 is the view as a plain Transparent control over them
// (the page keyed and blended over what Qt paints behind it), the baseline of the repaint.
// handler_ms is the beat alone; repaint_ms what the window then paints (the events are
// processed, as after a beat in the running program; the beats walked before are painted
// before it, so only the turn's painting is counted).
void pageTurnBeat(benchmark::State& state, double ratio) {
    const int pixels = static_cast<int>(state.range(0));
    const bool paint = state.range(1) != 0;
    const bool ahead = state.range(2) != 0;
    auto form = beatbench::OpenWindow(Document(), 1920, 1040, pixels, 0, ratio);
    form->View().SetComposingAhead(ahead);
    form->View().SetOpaquePainting(state.range(3) != 0);
    form->N5Click();
    double total = 0, handler = 0, repaint = 0, cpu = 0;
    for (auto _ : state) {
        // Walk to the beat that turns the page.
        while (form->Session().TargetLine() < form->View().Geo().LinesOnScreen ||
               form->Session().BeatPhase()) {
            form->Session().Beat();
            if (!form->Session().Running()) form->N5Click();
            if (paint) QApplication::processEvents();
        }
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        form->Session().Beat();
        const auto handled = std::chrono::steady_clock::now();
        if (paint) QApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        cpu += ThreadCpuMs() - cpuStart;
        const double ms = Ms(end - start);
        state.SetIterationTime(ms / 1000);
        total += ms;
        handler += Ms(handled - start);
        repaint += Ms(end - handled);
    }
    const double n = static_cast<double>(state.iterations());
    const double mean = total / n;
    state.counters["lines"] = form->View().Geo().LinesOnScreen;
    state.counters["handler_ms"] = handler / n;
    if (paint) state.counters["repaint_ms"] = repaint / n;
    state.counters["share_of_120ms_pct"] = 100 * mean / kShortestBeatMs;
    state.counters["cpu_ms"] = cpu / n;
    if (ratio == 1.0 && !ahead && state.range(3) != 0)
        pageTurnMeans()[turnKey(state.range(0), state.range(1))] = {mean, cpu / n};
    compareWithRatio1(state,
                      "page" + std::to_string(state.range(0)) + "/" +
                          std::to_string(state.range(1)) + "/" + std::to_string(state.range(2)) +
                          "/" + std::to_string(state.range(3)),
                      ratio, mean);
}

// Every font, with and without painting, composed ahead or at the turn, painted opaquely;
// and the program painting transparently, the baseline of the repaint.
void pageTurnArgs(benchmark::internal::Benchmark* b) {
    for (const int opaque : {1, 0})
        for (const int paint : {0, 1})
            for (const int ahead : {0, 1})
                for (const int pixels : {96, 24, 11})
                    if (opaque || (paint && ahead)) b->Args({pixels, paint, ahead, opaque});
}

void BM_PageTurnBeat(benchmark::State& state) {
    pageTurnBeat(state, 1.0);
}
BENCHMARK(BM_PageTurnBeat)
    ->Apply(pageTurnArgs)
    ->ArgNames({"font_px", "with_paint", "ahead", "opaque"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// A change of the layout while reading is stopped (the metronome panel shown or hidden, so
// the area is 1904 or 1776 pixels wide): the geometry recomputed with its pictures made
// again (relayout_ms), then the first screen of a start composed afresh from the place and
// shown (screen_ms, painted too "with_paint"); "scroll" 1 in continuous mode. Against the
// page turn composed at the turn (ahead 0, opaque) with the same font and painting in the
// same run: "vs_page_turn" the whole by the wall clock, "cpu_vs_page_turn" in processor
// time, "screen_vs_page_turn" the screen alone.
void BM_StoppedRelayout(benchmark::State& state) {
    const int pixels = static_cast<int>(state.range(0));
    const bool paint = state.range(1) != 0;
    auto form =
        beatbench::OpenWindow(Document(), 1920, 1040, pixels, static_cast<int>(state.range(2)));
    form->Document().MarkLoaded();
    form->Session().ShowStoppedScreen();
    QApplication::processEvents();
    double total = 0, relayout = 0, cpu = 0, relayoutCpu = 0;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        form->V_MetranomClick();
        const auto laidOut = std::chrono::steady_clock::now();
        relayoutCpu += ThreadCpuMs() - cpuStart;
        form->Session().ShowStoppedScreen();
        if (paint) QApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        cpu += ThreadCpuMs() - cpuStart;
        const double ms = Ms(end - start);
        state.SetIterationTime(ms / 1000);
        total += ms;
        relayout += Ms(laidOut - start);
    }
    const double n = static_cast<double>(state.iterations());
    const double mean = total / n, screen = (total - relayout) / n;
    state.counters["lines"] = form->View().Geo().LinesOnScreen;
    state.counters["relayout_ms"] = relayout / n;
    state.counters["screen_ms"] = screen;
    state.counters["cpu_ms"] = cpu / n;
    state.counters["screen_cpu_ms"] = (cpu - relayoutCpu) / n;
    state.counters["share_of_120ms_pct"] = 100 * mean / kShortestBeatMs;
    const auto turn = pageTurnMeans().find(turnKey(state.range(0), state.range(1)));
    if (turn != pageTurnMeans().end() && turn->second.ms > 0 && turn->second.cpuMs > 0) {
        state.counters["vs_page_turn"] = mean / turn->second.ms;
        state.counters["cpu_vs_page_turn"] = cpu / n / turn->second.cpuMs;
        state.counters["screen_vs_page_turn"] = screen / turn->second.ms;
    }
}
BENCHMARK(BM_StoppedRelayout)
    ->ArgsProduct({{96, 24, 11}, {0, 1}, {0, 1}})
    ->ArgNames({"font_px", "with_paint", "scroll"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// The beats between page turns in page mode: the target moves to a line's start or end and
// the window repaints what it uncovered and covers.
void targetBeats(benchmark::State& state, double ratio) {
    const int pixels = static_cast<int>(state.range(0));
    auto form = beatbench::OpenWindow(Document(), 1920, 1040, pixels, 0, ratio);
    // The line-start beats compose a share of the next screen ahead ("ahead" 1, the program).
    form->View().SetComposingAhead(state.range(1) != 0);
    form->View().SetOpaquePainting(state.range(2) != 0);
    form->N5Click();
    double total = 0;
    for (auto _ : state) {
        // Skip the page turns: they are measured above. What the move uncovers and covers is
        // painted when the events are processed, as after a beat in the running program.
        while ((form->Session().TargetLine() >= form->View().Geo().LinesOnScreen &&
                !form->Session().BeatPhase()) ||
               !form->Session().Running()) {
            form->Session().Beat();
            if (!form->Session().Running()) form->N5Click();
        }
        const auto start = std::chrono::steady_clock::now();
        form->Session().Beat();
        QApplication::processEvents();
        const double ms = Ms(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(ms / 1000);
        total += ms;
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["share_of_120ms_pct"] = 100 * mean / kShortestBeatMs;
    compareWithRatio1(state,
                      "target" + std::to_string(state.range(0)) + "/" +
                          std::to_string(state.range(1)) + "/" + std::to_string(state.range(2)),
                      ratio, mean);
}

void targetBeatArgs(benchmark::internal::Benchmark* b) {
    for (const int opaque : {1, 0})
        for (const int ahead : {0, 1})
            for (const int pixels : {24, 11})
                if (opaque || ahead) b->Args({pixels, ahead, opaque});
}

void BM_TargetBeats(benchmark::State& state) {
    targetBeats(state, 1.0);
}
BENCHMARK(BM_TargetBeats)
    ->Apply(targetBeatArgs)
    ->ArgNames({"font_px", "ahead", "opaque"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

void BM_PageTurnBeat_Ratio2(benchmark::State& state) {
    pageTurnBeat(state, 2.0);
}
BENCHMARK(BM_PageTurnBeat_Ratio2)
    ->Apply(pageTurnArgs)
    ->ArgNames({"font_px", "with_paint", "ahead", "opaque"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

void BM_TargetBeats_Ratio2(benchmark::State& state) {
    targetBeats(state, 2.0);
}
BENCHMARK(BM_TargetBeats_Ratio2)
    ->Apply(targetBeatArgs)
    ->ArgNames({"font_px", "ahead", "opaque"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

void BM_ScrollBeats(benchmark::State& state) {
    const int pixels = static_cast<int>(state.range(0));
    const bool paint = state.range(1) != 0;
    auto form = beatbench::OpenWindow(Document(), 1920, 1040, pixels, 1);
    form->N5Click();
    double total = 0;
    for (auto _ : state) {
        // Where the swing has scrolled the text between beats, untimed: half a line before a
        // line's end, a whole line before the next line's start.
        if (paint) {
            const int pitch = form->View().Geo().LinePitch;
            form->Session().SetScrollRow(form->Session().BeatPhase() ? pitch / 2 : pitch);
            form->View().ShowScrollRows(form->Session().ScrollRow());
            QApplication::processEvents();
        }
        const auto start = std::chrono::steady_clock::now();
        form->Session().Beat();
        if (paint) QApplication::processEvents();
        const double ms = Ms(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(ms / 1000);
        total += ms;
        if (!form->Session().Running()) form->N5Click();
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

// Documents without a single separator, against prose in the same run: 10 MB of one letter,
// a 1 GiB sparse file (zero bytes), 10 MB of "f" (a ligature pair: every word is shaped) and
// 10 MB of random characters that shaping must measure (control characters, soft hyphens,
// "f"; no word repeats). Every word ends at the 9000-character cap and a line shows at most
// 512 characters of one, so each beat reads and measures a bounded stretch. "max_ms" is the
// slowest beat by the wall clock; the "cpu" figures count the thread's processor time,
// which waiting behind other jobs does not stretch: the slowest beat and the 99th
// percentile (a page turn comes once in about 60 beats, so that is a typical page turn).
// Goal: under 5 ms; "vs_prose" is the 99th percentile over that of prose.
enum NoSeparatorKind { Prose = 0, OneLetter = 1, Zeros = 2, Ligatures = 3, ShapedMix = 4 };

std::string WriteRun(const std::function<char(std::uint32_t)>& byteAt) {
    std::string pattern = "/tmp/bench_beat-XXXXXX";
    const int fd = mkstemp(pattern.data());
    std::string block(1 << 20, ' ');
    std::uint32_t x = 99;
    for (int k = 0; k < 10; ++k) {
        for (char& c : block) {
            x = x * 1103515245 + 12345;
            c = byteAt(x >> 16);
        }
        if (fd < 0 || write(fd, block.data(), block.size()) != std::ssize(block)) std::abort();
    }
    close(fd);
    return pattern;
}

const std::string& NoSeparatorDocument(int kind) {
    static const std::string letters = WriteRun([](std::uint32_t) { return '\xE0'; });
    static const std::string zeros = [] {
        std::string pattern = "/tmp/bench_beat-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0 || ftruncate(fd, std::int64_t{1} << 30) != 0) std::abort();
        close(fd);
        return pattern;
    }();
    static const std::string ligatures = WriteRun([](std::uint32_t) { return 'f'; });
    static const std::string mix = WriteRun([](std::uint32_t r) {
        static const char shaped[] = "\x01\x02\x7F\xAD\x98"
                                     "ff\xE0";
        return shaped[r % 8];
    });
    switch (kind) {
    case OneLetter:
        return letters;
    case Zeros:
        return zeros;
    case Ligatures:
        return ligatures;
    case ShapedMix:
        return mix;
    default:
        return Document();
    }
}

double proseP99CpuMs[2] = {0, 0};

void BM_NoSeparatorBeats(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    auto form = beatbench::OpenWindow(NoSeparatorDocument(kind), 1920, 1040, 24, mode);
    form->N5Click();
    double total = 0, slowest = 0;
    std::vector<double> cpuMs;
    cpuMs.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const double cpu = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        form->Session().Beat();
        const double ms = Ms(std::chrono::steady_clock::now() - start);
        cpuMs.push_back(ThreadCpuMs() - cpu);
        state.SetIterationTime(ms / 1000);
        total += ms;
        slowest = std::max(slowest, ms);
        if (!form->Session().Running()) form->N5Click();
    }
    std::sort(cpuMs.begin(), cpuMs.end());
    const double p99 = cpuMs[cpuMs.size() * 99 / 100];
    if (kind == Prose) proseP99CpuMs[mode] = p99;
    state.counters["max_ms"] = slowest;
    state.counters["max_cpu_ms"] = cpuMs.back();
    state.counters["p99_cpu_ms"] = p99;
    state.counters["mean_ms"] = total / static_cast<double>(state.iterations());
    if (proseP99CpuMs[mode] > 0) state.counters["vs_prose"] = p99 / proseP99CpuMs[mode];
}
BENCHMARK(BM_NoSeparatorBeats)
    ->ArgsProduct({{Prose, OneLetter, Zeros, Ligatures, ShapedMix}, {0, 1}})
    ->ArgNames({"document", "scroll"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3000);

} // namespace

int main(int argc, char** argv) {
    beatbench::TwoScreens();
    return RunQtBenchmarks(argc, argv, [] {
        unlink(Document().c_str());
        for (const int kind : {OneLetter, Zeros, Ligatures, ShapedMix})
            unlink(NoSeparatorDocument(kind).c_str());
        platform::setClickSound(nullptr);
    });
}
