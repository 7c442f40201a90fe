// Composing every line of a 64 MB document, against reading the same document through the
// reader alone in the same run. "ratio" is a variant's time per pass over the reader's.
// Variants: the composer's arithmetic alone (every character 10 pixels wide, no drawing),
// measuring words in the reading font, and the program's case: measuring in the reading font
// and drawing every line into the line bitmap.
#include "display/LineComposer.h"
#include "display/TextMeasure.h"
#include "platform/Cp1251.h"
#include "platform/TBitmap.h"
#include "source/Riedfilecharunit.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr std::int64_t DocumentSize = 64 << 20;

// Prose-like Windows-1251 text: Cyrillic words of 1 to 12 letters, spaces, some CR LF.
const std::string& DocumentPath() {
    static const std::string path = [] {
        std::string pattern = "/tmp/bench_composer-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) std::abort();
        std::string block;
        std::uint32_t x = 12345;
        auto next = [&x] {
            x = x * 1103515245 + 12345;
            return x >> 16;
        };
        while (block.size() < (1u << 20)) {
            const unsigned length = 1 + next() % 12;
            for (unsigned i = 0; i < length; ++i)
                block.push_back(static_cast<char>(0xE0 + next() % 32));
            block += next() % 12 == 0 ? "\r\n" : " ";
        }
        block.resize(1u << 20);
        for (std::int64_t done = 0; done < DocumentSize; done += std::ssize(block))
            if (write(fd, block.data(), block.size()) != std::ssize(block)) std::abort();
        close(fd);
        return pattern;
    }();
    return path;
}

double readerSeconds = 0;

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_ReaderAlone(benchmark::State& state) {
    TRiedFileChar reader;
    reader.Open(DocumentPath(), 1251);
    const std::int64_t length = reader.CharCount();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        reader.Rewind();
        unsigned sum = 0;
        for (std::int64_t i = 0; i < length; ++i)
            sum += reader.NextChar();
        benchmark::DoNotOptimize(sum);
        total += Seconds(std::chrono::steady_clock::now() - start);
    }
    readerSeconds = total / static_cast<double>(state.iterations());
    state.counters["chars_per_s"] = static_cast<double>(length) / readerSeconds;
}
BENCHMARK(BM_ReaderAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

enum Variant { Arithmetic = 0, FontWidths = 1, FontWidthsAndDrawing = 2 };

void BM_ComposeEveryLine(benchmark::State& state) {
    const Variant variant = static_cast<Variant>(state.range(0));
    TRiedFileChar reader;
    reader.Open(DocumentPath(), 1251);
    TFont font; // the designed reading font: 24 pixels
    font.SetHeight(-24);
    font.Color = clLime;
    const FixedWidthMeasure fixed(10, 29);
    const FontMeasure inFont(font);
    TBitmap line(496, 29);
    line.Canvas().Font = font;
    line.Canvas().Brush.Color = clBlack;
    line.Canvas().Pen.Color = clBlack;
    LineComposer composer(reader, variant == Arithmetic ? static_cast<const TextMeasure*>(&fixed)
                                                        : &inFont);
    composer.LineWidth = 452;
    composer.LineLeft = 30;
    composer.SpaceWidth = variant == Arithmetic ? 10 : inFont.Width(" ");
    composer.TextLength = reader.CharCount();
    composer.Target = variant == FontWidthsAndDrawing ? &line : nullptr;
    double total = 0;
    std::int64_t lines = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        reader.Rewind();
        composer.ResetWordRing();
        composer.PrimeComposer(0);
        std::int64_t read = 0;
        for (std::uint8_t record = 0;; ++record) {
            composer.ComposeLine(record);
            read += composer.LineRecords[record].Advance();
            ++lines;
            if (composer.LineRecords[record].ReachesEnd) break;
        }
        if (read != composer.TextLength) state.SkipWithError("advances do not add up");
        total += Seconds(std::chrono::steady_clock::now() - start);
    }
    const double seconds = total / static_cast<double>(state.iterations());
    state.counters["chars_per_s"] = static_cast<double>(composer.TextLength) / seconds;
    state.counters["lines"] = static_cast<double>(lines / state.iterations());
    if (readerSeconds > 0) state.counters["ratio"] = seconds / readerSeconds;
}
BENCHMARK(BM_ComposeEveryLine)
    ->Arg(Arithmetic)
    ->Arg(FontWidths)
    ->Arg(FontWidthsAndDrawing)
    ->ArgNames({"variant"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(DocumentPath().c_str());
    return 0;
}
