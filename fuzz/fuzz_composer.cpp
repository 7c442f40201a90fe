// The line composer over arbitrary bytes as a document, in any encoding, with arbitrary
// limits, line width and character widths (zero included). Besides memory errors it checks
// that reading ends: the lines' advances add up to the document's length within a bounded
// number of lines, every line holds a bounded number of characters, and a line composed
// after the end is empty.
#include "display/LineComposer.h"
#include "display/TextMeasure.h"
#include "fuzz/FuzzSupport.h"
#include "source/CodePages.h"
#include "source/Riedfilecharunit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    const int encoding = codepages::AllEncodings[data[0] % codepages::AllEncodings.size()];
    const int wordsT = 1 + data[1] % 8 * (data[1] & 0x80 ? 125 : 1);
    const int simvolT = 1 + data[2] * 4;
    const int lineWidth = 1 + (data[3] | data[4] << 8) % 4000;
    const int charWidth = data[5] % 24;
    const int spaceWidth = data[6] % 24;
    // Repeated when asked, so words can pass the 9000-character cap.
    const unsigned repeat = data[7] & 0x80 ? 1 + (data[7] & 0x7F) * 40 : 1;
    std::string doc;
    for (unsigned k = 0; k < repeat && doc.size() < (1u << 18); ++k)
        doc.append(reinterpret_cast<const char*>(data) + 8, size - 8);

    if (!WriteWhole(ScratchFile("fuzz_composer"), doc.data(), doc.size())) return 0;
    static TRiedFileChar reader;
    Check(reader.Open(ScratchFile("fuzz_composer"), encoding));
    unlink(ScratchFile("fuzz_composer").c_str());

    FixedWidthMeasure measure(charWidth, 20);
    LineComposer composer(reader, &measure);
    composer.WordsT = wordsT;
    composer.SimvolT = simvolT;
    composer.LineWidth = lineWidth;
    composer.SpaceWidth = spaceWidth;
    composer.Ravnen_Status = data[6] >> 5;
    composer.TextLength = reader.CharCount();
    composer.ResetWordRing();
    composer.PrimeComposer(0);

    const std::int64_t length = composer.TextLength;
    std::int64_t position = 0;
    bool ended = false;
    std::int64_t lines = 0;
    for (; !ended && lines <= length + 2; ++lines) {
        const std::uint8_t record = static_cast<std::uint8_t>(lines);
        composer.ComposeLine(record);
        const LineRecord& line = composer.LineRecords[record];
        Check(line.LineChars >= 0 && line.LineSkipped >= 0);
        // A line holds its carried word, what its limits let in and one finished word.
        Check(line.LineChars <= simvolT + 3 * LineComposer::kWordCap + 2);
        Check(line.LineWords == static_cast<int>(composer.LastLine().size()));
        position += line.Advance();
        ended = line.ReachesEnd;
    }
    Check(ended);
    Check(position == length);
    composer.ComposeLine(0);
    Check(composer.LineRecords[0].Advance() == 0 && composer.LastLine().empty());
    return 0;
}
