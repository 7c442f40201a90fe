// The progress window over 10,000 and 1,000,000 runs, every third with a comprehension check:
// opening it (reading the runs, making
// the charts and the table, showing and painting it) against the baseline of reading the
// rows alone from the same database. The ratio says what the window adds to the reading;
// the memory counters say how much resident memory each adds: the most over its iterations,
// which is the first, before freed memory is reused. Run each in a process of its own for
// that figure, e.g. --benchmark_filter='OpenProgressWindow/1000000'.
#include "bench/QtBenchmarks.h"
#include "history/ProgressWindow.h"
#include "history/RunStore.h"
#include "tests/history/GeneratedRuns.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

// Resident memory of the process, MB.
double residentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// A history of `runs` runs, made once per size.
history::RunStore& Store(int runs) {
    static QTemporaryDir dir;
    static std::map<int, std::unique_ptr<history::RunStore>> stores;
    auto& store = stores[runs];
    if (!store) {
        store = std::make_unique<history::RunStore>(
            dir.filePath(QStringLiteral("history-%1.sqlite").arg(runs)));
        if (!store->Open(true) || !store->AppendMany(generated::checkEvery(
                                      generated::runs(runs, QDateTime::currentDateTime(), 30), 3)))
            std::abort();
        malloc_trim(0); // the made-up runs' memory goes back before anything is measured
    }
    return *store;
}

void BM_OpenProgressWindow(benchmark::State& state) {
    history::RunStore& store = Store(static_cast<int>(state.range(0)));
    static std::map<std::int64_t, double> grown; // across the calls with more iterations
    for (auto _ : state) {
        const double before = residentMb();
        history::ProgressWindow window(&store, QDate::currentDate());
        window.show();
        window.repaint();
        QApplication::processEvents();
        grown[state.range(0)] = std::max(grown[state.range(0)], residentMb() - before);
        benchmark::DoNotOptimize(&window);
    }
    state.counters["MB"] = grown[state.range(0)];
}
BENCHMARK(BM_OpenProgressWindow)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ReadRows(benchmark::State& state) {
    const int runs = static_cast<int>(state.range(0));
    history::RunStore& store = Store(runs);
    static std::map<std::int64_t, double> grown; // across the calls with more iterations
    for (auto _ : state) {
        const double before = residentMb();
        auto rows = store.All();
        grown[state.range(0)] = std::max(grown[state.range(0)], residentMb() - before);
        benchmark::DoNotOptimize(rows.data());
        if (rows.size() != static_cast<std::size_t>(runs)) state.SkipWithError("rows missing");
    }
    state.counters["MB"] = grown[state.range(0)];
}
BENCHMARK(BM_ReadRows)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
