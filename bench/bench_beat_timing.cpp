// 500 beats at 120 beats per minute with the real timers in the real window (offscreen),
// page by page on the designed window: the interval between consecutive beat handler calls
// against the 500 ms period (median and 99th percentile of the deviation) and the drift of
// the whole run. The baseline, measured first in the same run, is a bare precise Qt timer of
// the same period doing nothing; "p99 ratio" is the program's p99 over the baseline's.
// Takes about eight minutes; run it by itself.
#include "bench/BeatWindow.h"
#include "platform/Clock.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Deviation {
    double median = 0, p99 = 0, max = 0;
};

// How far the intervals between consecutive calls stray from 500 ms.
Deviation deviationOf(const std::vector<double>& at) {
    std::vector<double> sorted;
    for (std::size_t i = 1; i < at.size(); ++i)
        sorted.push_back(std::fabs(at[i] - at[i - 1] - 500.0));
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty()) return {};
    return {sorted[sorted.size() / 2],
            sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)], sorted.back()};
}

// A bare precise timer of 500 ms in the same event loop, ticking `beats` times.
std::vector<double> bareTimer(int beats) {
    std::vector<double> at;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(500);
    const auto origin = std::chrono::steady_clock::now();
    QObject::connect(&timer, &QTimer::timeout, [&] {
        at.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin)
                .count());
        if (static_cast<int>(at.size()) >= beats) QApplication::quit();
    });
    timer.start();
    QApplication::exec();
    return at;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int beats = argc > 1 ? std::atoi(argv[1]) : 500;
    const std::string path = beatbench::WriteProse(4 << 20);
    auto form = beatbench::OpenWindow(path, 640, 434, 24, 0);
    form->Session().Tempo().SetSpid(500);
    const Deviation bare = deviationOf(bareTimer(beats));

    std::vector<double> at;
    std::vector<bool> pageTurn;
    const auto origin = std::chrono::steady_clock::now();
    form->Session().BeatTimer().OnTimer = [&] {
        at.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin)
                .count());
        pageTurn.push_back(form->Session().TargetLine() >= form->View().Geo().LinesOnScreen &&
                           !form->Session().BeatPhase());
        form->Session().Beat();
        if (static_cast<int>(at.size()) >= beats) QApplication::quit();
    };
    form->N5Click();
    QApplication::exec();

    std::vector<double> deviation;
    int turns = 0;
    for (std::size_t i = 1; i < at.size(); ++i) {
        deviation.push_back(std::fabs(at[i] - at[i - 1] - 500.0));
        turns += pageTurn[i];
    }
    if (std::getenv("BEAT_TIMING_LIST")) {
        for (std::size_t i = 0; i < deviation.size(); ++i)
            if (deviation[i] > 2.0)
                std::printf("interval %zu: %+.3f ms%s\n", i + 1, at[i + 1] - at[i] - 500.0,
                            pageTurn[i] ? " (after a page turn)" : "");
    }
    const Deviation program = deviationOf(at);
    const double drift = at.back() - at.front() - 500.0 * static_cast<double>(at.size() - 1);
    std::printf("beats %zu (page turns %d), lines on screen %d\n", at.size(), turns,
                form->View().Geo().LinesOnScreen);
    std::printf("interval deviation from 500 ms: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                program.median, program.p99, program.max);
    std::printf("bare precise Qt timer, same run: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                bare.median, bare.p99, bare.max);
    if (bare.p99 > 0) std::printf("p99 ratio: %.2f (goal <= 1.2)\n", program.p99 / bare.p99);
    std::printf("drift over the run: %.3f ms (%.4f ms per beat)\n", drift,
                drift / static_cast<double>(at.size() - 1));
    form.reset();
    platform::setClickSound(nullptr);
    unlink(path.c_str());
    return 0;
}
