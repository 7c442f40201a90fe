// Arbitrary bytes as a UTF-8 document, read through, seeked and switched to and from other
// encodings. What the reader delivers is checked against the toolkit's own UTF-8 decoder:
// every character (typography folded), the length, the place after each seek (random ones and short
// hops forward), and that a switch keeps the byte.
#include "fuzz/FuzzSupport.h"
#include "platform/Cp1251.h"
#include "source/CodePages.h"
#include "source/Riedfilecharunit.h"
#include "source/TypographyFold.h"

#include <QList>
#include <QStringDecoder>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each character as the reader must deliver it, with the byte it begins at.
struct Expected {
    std::string chars;
    std::vector<std::int64_t> starts;
};

Expected Reference(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    const QList<uint> points = text.toUcs4();
    Expected e;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t cp = points[i];
        e.chars.push_back(i == 0 && cp == 0xFEFF ? ' '
                          : cp == 0xFFFD         ? '?'
                                                 : static_cast<char>(typography::ToCp1251(cp)));
    }
    // Where each character begins: a code point takes the bytes of its sequence, a
    // replacement character one byte (a U+FFFD written in the document takes three).
    std::int64_t at = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        e.starts.push_back(at);
        const char32_t cp = points[i];
        const bool literal =
            cp == 0xFFFD && bytes.compare(static_cast<std::size_t>(at), 3, "\xEF\xBF\xBD") == 0;
        at += cp == 0xFFFD && !literal ? 1 : cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    }
    Check(at == static_cast<std::int64_t>(bytes.size()));
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes steer the seeks; the rest, repeated to pass block boundaries when
    // the first byte says so, is the document.
    const unsigned repeat = 1 + (data[0] & 0x7) * (data[0] & 0x8 ? 3000 : 1);
    std::string doc;
    for (unsigned k = 0; k < repeat && doc.size() < (1u << 17); ++k)
        doc.append(reinterpret_cast<const char*>(data) + 2, size - 2);
    const Expected expected = Reference(doc);
    const std::int64_t n = static_cast<std::int64_t>(expected.chars.size());

    FILE* f = std::fopen(ScratchFile("fuzz_utf8").c_str(), "wb");
    if (!f) return 0;
    std::fwrite(doc.data(), 1, doc.size(), f);
    std::fclose(f);
    static TRiedFileChar reader;
    Check(reader.Open(ScratchFile("fuzz_utf8"), codepages::Utf8));
    unlink(ScratchFile("fuzz_utf8").c_str());
    Check(reader.CharCount() == n);

    for (std::int64_t i = 0; i < n; ++i) {
        Check(reader.CharPosition() == i);
        Check(reader.NextChar() == static_cast<unsigned char>(expected.chars[i]));
    }
    std::uint32_t x = data[1] * 2654435761u + 1;
    for (int k = 0; k < 32 && n > 0; ++k) {
        x = x * 1103515245 + 12345;
        const std::int64_t at = static_cast<std::int64_t>(x >> 8) % n;
        Check(reader.Seek(at) == static_cast<unsigned char>(expected.chars[at]));
        Check(reader.CharPosition() == at + 1);
        // Through Windows-1251 and back: the same byte, the same character.
        reader.SetEncoding(codepages::Windows1251);
        const std::int64_t byte = at + 1 < n ? expected.starts[at + 1] : doc.size();
        Check(reader.CharPosition() == byte);
        reader.SetEncoding(codepages::Utf8);
        Check(reader.CharPosition() == at + 1);
    }
    // Short hops forward from the last seek, as the composer makes when it gives a word back.
    if (n > 0) {
        std::int64_t at = static_cast<std::int64_t>(x >> 8) % n;
        for (int k = 0; k < 32 && at < n; ++k) {
            Check(reader.Seek(at) == static_cast<unsigned char>(expected.chars[at]));
            Check(reader.CharPosition() == at + 1);
            x = x * 1103515245 + 12345;
            at += static_cast<std::int64_t>(x >> 8) % 71;
        }
    }
    // Into the middle of a sequence: the reader moves on to the next character.
    if (n > 0) {
        const std::int64_t byte =
            static_cast<std::int64_t>(x >> 8) % static_cast<std::int64_t>(doc.size());
        reader.SetEncoding(codepages::Windows1251);
        if (byte == 0)
            reader.Rewind();
        else
            reader.Seek(byte - 1);
        reader.SetEncoding(codepages::Utf8);
        std::int64_t next = 0;
        while (next < n && expected.starts[next] < byte)
            ++next;
        Check(reader.CharPosition() == next);
    }
    return 0;
}
