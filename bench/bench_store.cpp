// Starting with large settings files: a store object that reads every catalogue key, writes
// the exit save and commits, on an INI file with 100,000 sections, on one 10 MB value, and on a
// registry file with 10,000 keys of other programs. Each reports "ratio": its time divided by
// reading the same file with read(2) and counting its lines, measured in the same run. The
// goal is under a second for a 10 MB file; the parsing is linear, so the ratios stay small.
#include "store/AtomicFile.h"
#include "store/RegOrIni.h"
#include "store/StorePlace.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

const std::string& Dir() {
    static const std::string dir = [] {
        std::string pattern = "/tmp/bench_store-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern + "/";
    }();
    return dir;
}

struct Case {
    const char* name;
    bool registry;
    std::string text;
};

Case Make(int which) {
    std::string text;
    switch (which) {
    case 0: // many sections
        for (int i = 0; i < 100000; ++i)
            text += "[Section" + std::to_string(i) + "]\nkey=" + std::to_string(i) + "\n";
        text += "[Regim]\nSpid=300\n";
        return {"ini_100000_sections", false, text};
    case 1: // one huge value
        text = "[Interfeis]\nFileMishen=" + std::string(10 << 20, 'x') + "\n[Regim]\nSpid=300\n";
        return {"ini_one_10MB_value", false, text};
    default: // other programs' keys in the registry file
        text = "Windows Registry Editor Version 5.00\n";
        for (int i = 0; i < 10000; ++i)
            text += "\n[HKEY_CURRENT_USER\\Software\\Other" + std::to_string(i % 50) + "\\Key" +
                    std::to_string(i) + "]\n\"value\"=\"" + std::string(64, 'v') +
                    "\"\n\"n\"=dword:0000002a\n";
        text +=
            "\n[HKEY_CURRENT_USER\\Software\\Tarvik\\Vornalet\\Regim]\n\"Spid\"=dword:0000012c\n";
        return {"registry_10000_keys", true, text};
    }
}

std::map<int, double> baseline;

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void Prepare(const Case& c) {
    const std::string path = c.registry ? Dir() + "hkcu.reg" : Dir() + "Vornalet.ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    setenv("VORNALET_REGISTRY", (Dir() + "hkcu.reg").c_str(), 1);
    storePlace().SetCurrentDir(Dir().substr(0, Dir().size() - 1));
    storePlace().SetMode(c.registry ? StoreMode::registr : StoreMode::current);
}

void BM_Read2Lines(benchmark::State& state) {
    const Case c = Make(static_cast<int>(state.range(0)));
    Prepare(c);
    const std::string path = c.registry ? Dir() + "hkcu.reg" : Dir() + "Vornalet.ini";
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int fd = open(path.c_str(), O_RDONLY);
        char buffer[65536];
        long lines = 0;
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            for (ssize_t i = 0; i < n; ++i)
                lines += buffer[i] == '\n';
        close(fd);
        benchmark::DoNotOptimize(lines);
        total += Seconds(std::chrono::steady_clock::now() - start);
    }
    baseline[static_cast<int>(state.range(0))] = total / static_cast<double>(state.iterations());
    state.SetLabel(c.name);
}

// What a start and an exit do with the store, in one object: load, then save, then commit.
void BM_LoadAndSave(benchmark::State& state) {
    const Case c = Make(static_cast<int>(state.range(0)));
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(c);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        {
            TRegOrIni store;
            int sum = store.ReadInteger("Regim", "Spid", 500);
            for (const char* key : {"WordsT", "LinesT", "SimvolT", "FonColor", "Width", "Height"})
                sum += store.ReadInteger("Interfeis", key, 1);
            sum += static_cast<int>(store.ReadString("Files", "PreviousFile", "").size());
            benchmark::DoNotOptimize(sum);
            for (const char* key : {"WordsT", "LinesT", "SimvolT", "FonColor", "Width", "Height"})
                store.WriteInteger("Interfeis", key, sum & 0xFF);
            store.WriteInteger("Regim", "Spid", 310);
        }
        total += Seconds(std::chrono::steady_clock::now() - start);
    }
    const double each = total / static_cast<double>(state.iterations());
    state.counters["seconds"] = each;
    if (double base = baseline[static_cast<int>(state.range(0))]; base > 0)
        state.counters["ratio"] = each / base;
    state.SetLabel(c.name);
}

BENCHMARK(BM_Read2Lines)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndSave)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Dir());
    return 0;
}
