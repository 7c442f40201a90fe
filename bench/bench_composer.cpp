// Composing every line of a 64 MB document, against reading the same document through the
// reader alone in the same run. "ratio" is a variant's time per pass over the reader's.
// Variants: the composer's arithmetic alone (every character 10 pixels wide, no drawing),
// measuring words in the reading font from its advance tables (the program's measure), the
// same by shaping every word, and the program's case: measuring in the reading font and
// drawing every line into the line bitmap. "vs_arithmetic" is a variant's speed over the
// arithmetic alone; the tables measure must give the shaping measure's line records.
#include "display/LineComposer.h"
#include "display/TextMeasure.h"
#include "platform/Cp1251.h"
#include "platform/TBitmap.h"
#include "source/Riedfilecharunit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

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
double arithmeticSeconds = 0;

// Every word shaped, as words were measured before the advance tables.
class ShapingMeasure : public TextMeasure {
public:
    explicit ShapingMeasure(const TFont& font) : metrics_(font.toQFont(), &device_) {}
    int Width(std::string_view cp1251) const override {
        return metrics_.horizontalAdvance(cp1251::toQString(cp1251));
    }
    int Height() const override { return metrics_.height(); }

private:
    QImage device_{1, 1, QImage::Format_RGB32};
    QFontMetrics metrics_;
};

// The records of a whole composing, to check that two measures compose alike.
std::vector<LineRecord> recordsTables, recordsShaping;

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

enum Variant { Arithmetic = 0, FontWidths = 1, Shaping = 2, FontWidthsAndDrawing = 3 };

void BM_ComposeEveryLine(benchmark::State& state) {
    const Variant variant = static_cast<Variant>(state.range(0));
    TRiedFileChar reader;
    reader.Open(DocumentPath(), 1251);
    TFont font; // the designed reading font: 24 pixels
    font.SetHeight(-24);
    font.Color = clLime;
    const FixedWidthMeasure fixed(10, 29);
    const FontMeasure inFont(font);
    const ShapingMeasure shaping(font);
    TBitmap line(496, 29);
    line.Canvas().Font = font;
    line.Canvas().Brush.Color = clBlack;
    line.Canvas().Pen.Color = clBlack;
    const TextMeasure* measure = variant == Arithmetic ? static_cast<const TextMeasure*>(&fixed)
                                 : variant == Shaping  ? static_cast<const TextMeasure*>(&shaping)
                                                       : &inFont;
    LineComposer composer(reader, measure);
    std::vector<LineRecord>* records = variant == FontWidths ? &recordsTables
                                       : variant == Shaping  ? &recordsShaping
                                                             : nullptr;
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
        if (records) records->clear();
        for (std::uint8_t record = 0;; ++record) {
            composer.ComposeLine(record);
            read += composer.LineRecords[record].Advance();
            ++lines;
            if (records) records->push_back(composer.LineRecords[record]);
            if (composer.LineRecords[record].ReachesEnd) break;
        }
        if (read != composer.TextLength) state.SkipWithError("advances do not add up");
        total += Seconds(std::chrono::steady_clock::now() - start);
    }
    const double seconds = total / static_cast<double>(state.iterations());
    state.counters["chars_per_s"] = static_cast<double>(composer.TextLength) / seconds;
    state.counters["lines"] = static_cast<double>(lines / state.iterations());
    if (readerSeconds > 0) state.counters["ratio"] = seconds / readerSeconds;
    if (variant == Arithmetic) arithmeticSeconds = seconds;
    if (arithmeticSeconds > 0) state.counters["vs_arithmetic"] = arithmeticSeconds / seconds;
    if (variant == Shaping) {
        const bool same =
            std::equal(recordsTables.begin(), recordsTables.end(), recordsShaping.begin(),
                       recordsShaping.end(), [](const LineRecord& a, const LineRecord& b) {
                           return a.LineWords == b.LineWords && a.LineChars == b.LineChars &&
                                  a.LineSkipped == b.LineSkipped && a.ReachesEnd == b.ReachesEnd;
                       });
        state.counters["records_as_tables"] = same ? 1 : 0;
        if (!same) state.SkipWithError("the tables measure composes other lines than shaping");
    }
}
BENCHMARK(BM_ComposeEveryLine)
    ->Arg(Arithmetic)
    ->Arg(FontWidths)
    ->Arg(Shaping)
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
