// UTF-8 documents against baselines measured in the same run:
// - reading character by character: the same Russian prose as a UTF-8 file and as a
//   Windows-1251 file, a pass of each in turn; "chars_per_s_ratio" is the UTF-8 reader's
//   characters per second over the Windows-1251 reader's, the median over the rounds (goal:
//   at least 0.5), "best_ratio" the same of each reader's fastest pass;
// - opening (the one pass that counts the characters and builds the seek index) of a 1 GiB
//   UTF-8 file against read(2) of the whole file in 64 KiB pieces, both from the page cache;
//   "ratio" is the open's time over read(2)'s (goal: at most 2), "index_kib" what the index
//   holds (a 5 GiB document holds five times as much);
// - seeking to random characters of that file;
// - reading a few characters after each of many seeks back, as the composer does when
//   words overflow narrow lines: the same two files in turn, "chars_per_s_ratio" as above.
#include "source/CodePages.h"
#include "source/Riedfilecharunit.h"

#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times are the thread's processor time (the kernel's copying for read(2) included), so that
// other work on a shared machine does not tilt the ratios.
double Now() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Russian prose-like text: words of 1 to 12 letters (some capitals, some Latin), spaces,
// punctuation and line feeds, as Windows-1251 and as UTF-8 of the same characters.
struct Prose {
    std::string cp1251, utf8;
};

const Prose& Sample() {
    static const Prose prose = [] {
        Prose p;
        std::uint32_t x = 4242;
        auto next = [&x] {
            x = x * 1103515245 + 12345;
            return x >> 16;
        };
        while (p.cp1251.size() < (1u << 20)) {
            const unsigned length = 1 + next() % 12;
            for (unsigned i = 0; i < length; ++i) {
                const unsigned r = next() % 100;
                p.cp1251.push_back(static_cast<char>(r < 4   ? 'a' + next() % 26
                                                     : r < 8 ? 0xC0 + next() % 32
                                                             : 0xE0 + next() % 32));
            }
            const unsigned s = next() % 20;
            p.cp1251 += s == 0 ? ",\n" : s == 1 ? ". " : " ";
        }
        QString text;
        for (unsigned char c : p.cp1251)
            text += c < 0x80 ? QChar(c) : QChar(0x0410 + (c - 0xC0));
        p.utf8 = text.toUtf8().toStdString();
        return p;
    }();
    return prose;
}

std::string WriteRepeated(const std::string& piece, std::int64_t size) {
    std::string pattern = "/tmp/bench_utf8-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    for (std::int64_t done = 0; done < size; done += std::ssize(piece))
        if (write(fd, piece.data(), piece.size()) != std::ssize(piece)) std::abort();
    close(fd);
    return pattern;
}

constexpr std::int64_t ReadSize = 16 << 20;
constexpr std::int64_t OpenSize = std::int64_t{1} << 30;

const std::string& ProseFile(int encoding) {
    static const std::string cp = WriteRepeated(Sample().cp1251, ReadSize);
    static const std::string u8 = WriteRepeated(Sample().utf8, ReadSize);
    return encoding == codepages::Utf8 ? u8 : cp;
}

const std::string& BigFile() {
    static const std::string path = WriteRepeated(Sample().utf8, OpenSize);
    return path;
}

// Both readers in turn, a pass each per round, so that both see the same load of a shared
// machine; the ratio is the median of the rounds' ratios.
void BM_ReadCharByChar(benchmark::State& state) {
    TRiedFileChar cp1251, utf8;
    if (!cp1251.Open(ProseFile(codepages::Windows1251), codepages::Windows1251) ||
        !utf8.Open(ProseFile(codepages::Utf8), codepages::Utf8))
        state.SkipWithError("open failed");
    auto pass = [](TRiedFileChar& reader) {
        const std::int64_t chars = reader.CharCount();
        reader.Rewind();
        const double start = Now();
        unsigned sum = 0;
        for (std::int64_t k = 0; k < chars; ++k)
            sum += reader.NextChar();
        benchmark::DoNotOptimize(sum);
        return static_cast<double>(chars) / (Now() - start);
    };
    std::vector<double> ratios, rates1251, ratesUtf8;
    bool utf8First = false;
    for (auto _ : state) {
        // Which goes first alternates, so that neither always finds the caches as the other
        // left them.
        if (utf8First) ratesUtf8.push_back(pass(utf8));
        rates1251.push_back(pass(cp1251));
        if (!utf8First) ratesUtf8.push_back(pass(utf8));
        utf8First = !utf8First;
        ratios.push_back(ratesUtf8.back() / rates1251.back());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["Mchars_per_s_1251"] = median(rates1251) / 1e6;
    state.counters["Mchars_per_s_utf8"] = median(ratesUtf8) / 1e6;
    state.counters["chars_per_s_ratio"] = median(ratios);
    // Other work only ever slows a pass down: the fastest pass of each is a second estimate.
    state.counters["best_ratio"] = *std::max_element(ratesUtf8.begin(), ratesUtf8.end()) /
                                   *std::max_element(rates1251.begin(), rates1251.end());
}
BENCHMARK(BM_ReadCharByChar)->Unit(benchmark::kMillisecond)->Iterations(101);

double read2Seconds = 0;

void BM_Read2WholeFile(benchmark::State& state) {
    std::vector<char> buffer(1 << 16);
    double total = 0;
    for (auto _ : state) {
        const double start = Now();
        const int fd = open(BigFile().c_str(), O_RDONLY);
        unsigned sum = 0;
        ssize_t n;
        while ((n = read(fd, buffer.data(), buffer.size())) > 0)
            sum += static_cast<unsigned char>(buffer[n - 1]);
        close(fd);
        benchmark::DoNotOptimize(sum);
        total += (Now() - start);
    }
    read2Seconds = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * OpenSize);
}
BENCHMARK(BM_Read2WholeFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenUtf8(benchmark::State& state) {
    TRiedFileChar reader;
    double total = 0;
    for (auto _ : state) {
        const double start = Now();
        if (!reader.Open(BigFile(), codepages::Utf8)) state.SkipWithError("open failed");
        total += (Now() - start);
    }
    const double perOpen = total / static_cast<double>(state.iterations());
    state.counters["ratio"] = read2Seconds > 0 ? perOpen / read2Seconds : 0;
    state.counters["Mchars"] = static_cast<double>(reader.CharCount()) / 1e6;
    state.SetBytesProcessed(state.iterations() * OpenSize);
}
BENCHMARK(BM_OpenUtf8)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SeekUtf8(benchmark::State& state) {
    TRiedFileChar reader;
    reader.Open(BigFile(), codepages::Utf8);
    std::mt19937_64 gen(1);
    const std::int64_t chars = reader.CharCount();
    unsigned sum = 0;
    for (auto _ : state)
        sum += reader.Seek(static_cast<std::int64_t>(gen() % static_cast<std::uint64_t>(chars)));
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SeekUtf8)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// From every character, the `span` characters that follow it: each stretch is reached by a
// seek back to one character after the last stretch's start.
void BM_ReadAfterSeeksBack(benchmark::State& state) {
    const std::int64_t span = state.range(0);
    constexpr std::int64_t Stretches = 20000;
    TRiedFileChar cp1251, utf8;
    if (!cp1251.Open(ProseFile(codepages::Windows1251), codepages::Windows1251) ||
        !utf8.Open(ProseFile(codepages::Utf8), codepages::Utf8))
        state.SkipWithError("open failed");
    auto pass = [span](TRiedFileChar& reader) {
        const double start = Now();
        unsigned sum = 0;
        for (std::int64_t at = 0; at < Stretches; ++at) {
            sum += reader.Seek(at);
            for (std::int64_t k = 1; k < span; ++k)
                sum += reader.NextChar();
        }
        benchmark::DoNotOptimize(sum);
        return static_cast<double>(Stretches * span) / (Now() - start);
    };
    std::vector<double> ratios;
    bool utf8First = false;
    for (auto _ : state) {
        double rate1251 = 0, rateUtf8 = 0;
        if (utf8First) rateUtf8 = pass(utf8);
        rate1251 = pass(cp1251);
        if (!utf8First) rateUtf8 = pass(utf8);
        utf8First = !utf8First;
        ratios.push_back(rateUtf8 / rate1251);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["chars_per_s_ratio"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_ReadAfterSeeksBack)
    ->Arg(16)
    ->Arg(256)
    ->ArgName("span")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string& path :
         {ProseFile(codepages::Windows1251), ProseFile(codepages::Utf8), BigFile()})
        unlink(path.c_str());
    return 0;
}
