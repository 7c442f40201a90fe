#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>

// The main of a benchmark program that needs a QApplication: offscreen unless a platform is
// chosen, and a clean-up that runs while the application still exists.
inline int RunQtBenchmarks(int argc, char** argv, const std::function<void()>& cleanUp = {}) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (cleanUp) cleanUp();
    return 0;
}
