// Making a comprehension check from a 50,000-word stretch, against reading the same
// characters through the document reader alone, measured in the same run. The check reports
// "ratio": its time per check divided by the reading's time per pass.
#include "comprehension/Check.h"
#include "comprehension/Sentences.h"
#include "platform/Cp1251.h"
#include "source/CodePages.h"
#include "source/Riedfilecharunit.h"
#include "tests/comprehension/Prose.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Times comprehension::MakeCheck on a long repeated text and compares it with reading the same
// text from a file one character at a time. Stretch builds the text once in memory and StretchPath
// writes those very bytes to a temporary file, so both benchmarks cover the same characters.
// BM_ReadStretch leaves its mean in readingSeconds for BM_MakeCheck, so it has to run first.
constexpr int StretchWords = 50000;

// The fixtures are UTF-8. Windows-1251 has one byte per character, so string sizes and character
// counts agree, and the file matches the code page the reader is opened with.
std::string Cp(const char* utf8) {
    return cp1251::fromQString(QString::fromUtf8(utf8));
}

// The prose fixture over and over, each copy's chapter numbered, up to StretchWords words.
const std::string& Stretch() {
    static const std::string text = [] {
        const std::string chapter = Cp(prose::Read);
        const int words = comprehension::CountWords(chapter);
        std::string out;
        // Whole copies are added until the count reaches 50,000: at 700 words a copy, that is 72
        // copies and 50,400 words. n leaves out the appended numbers. The chapter must hold at
        // least one word, or the loop would not end.
        for (int k = 0, n = 0; n < StretchWords; ++k, n += words)
            out += chapter + std::to_string(k) + "\n\n";
        return out;
    }();
    return text;
}

const std::string& Unread() {
    static const std::string text = [] {
        std::string out;
        for (int k = 0; k < 100; ++k)
            out += Cp(prose::Unread);
        return out;
    }();
    return text;
}

const std::string& StretchPath() {
    static const std::string path = [] {
        std::string pattern = "/tmp/bench_comprehension-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) std::abort();
        const std::string& s = Stretch();
        if (write(fd, s.data(), s.size()) != static_cast<ssize_t>(s.size())) std::abort();
        close(fd);
        return pattern;
    }();
    return path;
}

double readingSeconds = 0;

void BM_ReadStretch(benchmark::State& state) {
    TRiedFileChar reader;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!reader.Open(StretchPath(), codepages::Windows1251)) state.SkipWithError("open");
        const std::int64_t chars = reader.CharCount();
        std::string text(static_cast<std::size_t>(chars), '\0');
        for (std::int64_t k = 0; k < chars; ++k)
            text[static_cast<std::size_t>(k)] = static_cast<char>(reader.NextChar());
        benchmark::DoNotOptimize(text.data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    readingSeconds = total / static_cast<double>(state.iterations());
    state.counters["words"] = comprehension::CountWords(Stretch());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Stretch().size()));
}

void BM_MakeCheck(benchmark::State& state) {
    // Each check gets the next seed, while every call of the benchmark starts from the same one,
    // so runs go through the same sequence.
    std::uint64_t seed = 1734500000000;
    double total = 0;
    std::size_t items = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<comprehension::Item> check =
            comprehension::MakeCheck(Stretch(), Unread(), seed++);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        items += check.size();
        benchmark::DoNotOptimize(check.data());
    }
    const double perCheck = total / static_cast<double>(state.iterations());
    state.counters["ratio"] = readingSeconds > 0 ? perCheck / readingSeconds : 0;
    state.counters["items"] = static_cast<double>(items) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_ReadStretch)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MakeCheck)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Builds the stretch and its file before any timing. The benchmarks call StretchPath and
    // Stretch inside their timed parts, and the first call would otherwise be charged for the
    // building.
    StretchPath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(StretchPath().c_str());
    return 0;
}
