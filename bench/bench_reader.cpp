// Reading a 256 MB document character by character through the reader, in every encoding,
// against read(2) of the same file in 4096-byte blocks measured in the same run. Each
// encoding reports "ratio": its time per pass divided by the read(2) pass.
#include "bench/ReadBaseline.h"
#include "source/CodePages.h"
#include "source/Riedfilecharunit.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// 256 << 20 is 268,435,456, which still fits an int before it widens. It must stay a multiple of
// the 1 MiB block, since DocumentPath writes whole blocks only.
constexpr std::int64_t DocumentSize = 256 << 20;

// The first call writes the file and later calls return the same path, so that first call must
// stay outside any timed region; main makes it before the benchmarks run.
const std::string& DocumentPath() {
    static const std::string path = [] {
        std::string pattern = "/tmp/bench_reader-XXXXXX";
        // mkstemp replaces the X's in place, so pattern holds the real file name afterwards.
        const int fd = mkstemp(pattern.data());
        if (fd < 0) std::abort();
        // Russian-looking bytes with spaces and line ends, the same for every encoding.
        std::string block(1 << 20, ' ');
        std::uint32_t x = 12345;
        for (char& c : block) {
            // A fixed seed and unsigned wraparound give the same bytes in each run. The top eight
            // bits are taken because the low bits of such a generator repeat quickly.
            x = x * 1103515245 + 12345;
            const unsigned v = x >> 24;
            // Of the 256 values of v, 40 become spaces and 2 line feeds; the rest land in
            // 0x80..0xFF. For example, v = 200 gives 0x80 + 72 = 0xC8.
            c = static_cast<char>(v < 40 ? ' ' : v < 42 ? '\n' : 0x80 + (v & 0x7F));
        }
        for (std::int64_t done = 0; done < DocumentSize; done += std::ssize(block))
            if (write(fd, block.data(), block.size()) != std::ssize(block)) std::abort();
        close(fd);
        return pattern;
    }();
    return path;
}

// Mean seconds per read(2) pass, left by BM_Read2Blocks for BM_ReaderCharByChar. It stays 0 when a
// filter leaves the baseline out, and the ratio is then reported as 0.
double baselineSeconds = 0;

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_Read2Blocks(benchmark::State& state) {
    const std::string& path = DocumentPath();
    double total = 0;
    for (auto _ : state)
        total += ReadPassSeconds(path, 4096);
    baselineSeconds = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * DocumentSize);
}

void BM_ReaderCharByChar(benchmark::State& state) {
    const int encoding = static_cast<int>(state.range(0));
    TRiedFileChar reader;
    double total = 0;
    for (auto _ : state) {
        // The clock starts before Open, so whatever opening costs in an encoding counts towards
        // its ratio.
        const auto start = std::chrono::steady_clock::now();
        if (!reader.Open(DocumentPath(), encoding)) state.SkipWithError("open failed");
        const std::int64_t chars = reader.CharCount();
        unsigned sum = 0;
        for (std::int64_t k = 0; k < chars; ++k)
            sum += reader.NextChar();
        // Using the sum keeps the compiler from dropping the reading loop; its wraparound does not
        // matter.
        benchmark::DoNotOptimize(sum);
        total += Seconds(std::chrono::steady_clock::now() - start);
    }
    const double perPass = total / static_cast<double>(state.iterations());
    state.counters["ratio"] = baselineSeconds > 0 ? perPass / baselineSeconds : 0;
    // Counts bytes of the file, not characters, so the rates of all encodings compare directly.
    state.SetBytesProcessed(state.iterations() * DocumentSize);
}

} // namespace

// Registered first because benchmarks run in registration order and the reader's ratios need its
// result.
BENCHMARK(BM_Read2Blocks)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReaderCharByChar)
    ->ArgName("encoding")
    ->Arg(codepages::Windows1251)
    ->Arg(codepages::Dos866)
    ->Arg(codepages::Koi8R)
    ->Arg(codepages::Iso8859_5)
    ->Arg(codepages::Mac)
    ->Arg(codepages::Amiga)
    ->Arg(codepages::Utf16)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    DocumentPath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(DocumentPath().c_str());
    return 0;
}
