// The progress window with 10,000 runs in the history: opening it (reading the runs, making
// the charts and the table, showing and painting it) against the baseline of reading the
// rows alone from the same database. The ratio says what the window adds to the reading.
#include "bench/QtBenchmarks.h"
#include "history/ProgressWindow.h"
#include "history/RunStore.h"
#include "tests/history/GeneratedRuns.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRuns = 10000;

history::RunStore& Store() {
    static QTemporaryDir dir;
    static history::RunStore store(dir.filePath(QStringLiteral("history.sqlite")));
    static const bool filled = [] {
        return store.Open(true) &&
               store.AppendMany(generated::runs(kRuns, QDateTime::currentDateTime()));
    }();
    if (!filled) std::abort();
    return store;
}

void BM_ReadRows(benchmark::State& state) {
    history::RunStore& store = Store();
    for (auto _ : state) {
        auto rows = store.All();
        benchmark::DoNotOptimize(rows.data());
        if (rows.size() != kRuns) state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond);

void BM_OpenProgressWindow(benchmark::State& state) {
    history::RunStore& store = Store();
    for (auto _ : state) {
        history::ProgressWindow window(&store, QDate::currentDate());
        window.show();
        window.repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(BM_OpenProgressWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
