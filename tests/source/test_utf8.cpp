#include "platform/Clipboard.h"
#include "platform/Cp1251.h"
#include "source/CodePages.h"
#include "source/Riedfilecharunit.h"
#include "source/TypographyFold.h"
#include "source/Utf8.h"
#include "source/Utf8Sixteen.h"
#include "tests/TestEnv.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace {

constexpr int B = TRiedFileChar::BlockSize;

std::string U8(const char8_t* text) {
    return std::string(reinterpret_cast<const char*>(text));
}

// What the reader must deliver for a document, from the toolkit's own decoder: its code
// points (a replacement character for each byte that begins none) as Windows-1251 bytes with
// typography folded, a leading byte-order mark as a space.
std::string Reference(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    std::string out;
    const QList<uint> points = text.toUcs4();
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t cp = points[i];
        out.push_back(i == 0 && cp == 0xFEFF ? ' '
                      : cp == 0xFFFD         ? '?'
                                             : static_cast<char>(typography::ToCp1251(cp)));
    }
    return out;
}

class Utf8Reader : public ::testing::Test {
protected:
    void SetUp() override { dir = testenv::freshDir("utf8"); }
    void TearDown() override { platform::setClipboardSource(nullptr); }

    std::string Write(const std::string& bytes, const std::string& name = "doc.txt") {
        const std::string path = dir + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    std::string Read(std::size_t count) {
        std::string s;
        for (std::size_t k = 0; k < count; ++k)
            s.push_back(static_cast<char>(r.NextChar()));
        return s;
    }
    // Opens the bytes as UTF-8 and reads them through, checking positions on the way.
    std::string ReadAll(const std::string& bytes) {
        EXPECT_TRUE(r.Open(Write(bytes), codepages::Utf8));
        std::string s;
        for (std::int64_t k = 0; k < r.CharCount(); ++k) {
            EXPECT_EQ(r.CharPosition(), k);
            s.push_back(static_cast<char>(r.NextChar()));
        }
        return s;
    }

    std::string dir;
    TRiedFileChar r;
};

TEST_F(Utf8Reader, EveryKindOfSequenceIsOneCharacterAsItsWindows1251Byte) {
    struct Case {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"plain", "plain"},
        {U8(u8"Ёлка ёж"), "\xA8\xEB\xEA\xE0 \xB8\xE6"},
        {U8(u8"©«»°"), "\xA9\xAB\xBB\xB0"},         // two bytes outside Cyrillic
        {U8(u8"€№—…"), "\x88\xB9\x97\x85"},         // three bytes
        {U8(u8"中文"), "??"},                       // three bytes, no 1251 byte
        {U8(u8"a😀b"), "a?b"},                       // four bytes
        {"\xEF\xBB\xBF" + U8(u8"Да"), " \xC4\xE0"}, // leading byte-order mark
        {U8(u8"a\uFEFFb"), "a\xAD"
                           "b"}, // one inside the text: invisible
        {std::string("a\0b\r\n\t", 6), std::string("a\0b\r\n\t", 6)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.bytes), c.shown) << c.bytes;
        EXPECT_EQ(r.CharCount(), static_cast<std::int64_t>(c.shown.size())) << c.bytes;
        EXPECT_EQ(Reference(c.bytes), c.shown) << c.bytes;
    }
}

TEST_F(Utf8Reader, InvalidBytesAreOneQuestionMarkEach) {
    struct Case {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"a\x80z", "a?z"},            // a continuation byte alone
        {"\xC0\xAF\xC1\xBF", "????"}, // overlong leads
        {"\xF5\x80\xFF", "???"},      // never a lead
        {"\xE2\x82z", "??z"},         // a sequence that breaks off
        {"\xF0\x9F\x98z", "???z"},
        {"\xE0\x80\x80", "???"},      // overlong three bytes
        {"\xED\xA0\x80", "???"},      // a surrogate
        {"\xF4\x90\x80\x80", "????"}, // beyond U+10FFFF
        {"\xD0\x9F\xD0", "\xCF?"},    // cut by the document's end
        {"\xC3\xD0\x96", "?\xC6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.bytes), c.shown) << c.bytes;
        EXPECT_EQ(Reference(c.bytes), c.shown) << c.bytes;
    }
}

TEST_F(Utf8Reader, SequencesAcrossTheBlockBoundary) {
    for (const std::string& seq : {U8(u8"я"), U8(u8"€"), U8(u8"😀"), std::string("\xE2\x82")}) {
        for (std::size_t before = B - 4; before <= B; ++before) {
            const std::string bytes = std::string(before, 'x') + seq + "end";
            const std::string expected = Reference(bytes);
            EXPECT_EQ(ReadAll(bytes), expected) << before;
            ASSERT_EQ(r.CharCount(), static_cast<std::int64_t>(expected.size()));
            // A seek to the character across the boundary and to the one after it.
            const std::int64_t at = static_cast<std::int64_t>(before);
            EXPECT_EQ(r.Seek(at), static_cast<unsigned char>(expected[before]));
            EXPECT_EQ(r.CharPosition(), at + 1);
            EXPECT_EQ(r.NextChar(), static_cast<unsigned char>(expected[before + 1]));
        }
    }
}

// A document of every kind of character and some invalid bytes, over several 64 KiB
// stretches of the index.
std::string Mixed(std::size_t size, unsigned seed) {
    static const std::string pieces[] = {"a",       " ",        "\r\n",    "\n",         U8(u8"ж"),
                                         U8(u8"Ё"), U8(u8"«"),  U8(u8"€"), U8(u8"中"),   U8(u8"😀"),
                                         "\x80",    "\xE2\x82", "\xFF",    U8(u8"слово")};
    std::mt19937 gen(seed);
    std::string s;
    while (s.size() < size)
        s += pieces[gen() % std::size(pieces)];
    return s;
}

TEST_F(Utf8Reader, SeeksToRandomPlacesMatchTheReferenceDecoder) {
    for (unsigned seed : {1u, 2u}) {
        const std::string bytes = Mixed(seed == 1 ? 300000 : 70000, seed);
        const std::string expected = Reference(bytes);
        ASSERT_EQ(ReadAll(bytes), expected);
        const std::int64_t n = static_cast<std::int64_t>(expected.size());
        std::mt19937 gen(seed);
        for (int k = 0; k < 400; ++k) {
            const std::int64_t at = static_cast<std::int64_t>(gen() % static_cast<unsigned>(n));
            ASSERT_EQ(r.Seek(at), static_cast<unsigned char>(expected[at])) << at;
            ASSERT_EQ(r.CharPosition(), at + 1);
            const std::size_t more = std::min<std::size_t>(50, expected.size() - at - 1);
            ASSERT_EQ(Read(more), expected.substr(at + 1, more)) << at;
        }
        EXPECT_EQ(r.Seek(-1), TRiedFileChar::OutOfRange);
        EXPECT_EQ(r.Seek(n + 1), TRiedFileChar::OutOfRange);
        r.Seek(n - 1);
        EXPECT_EQ(r.CharPosition(), n);
        r.Rewind();
        EXPECT_EQ(r.CharPosition(), 0);
        EXPECT_EQ(r.NextChar(), static_cast<unsigned char>(expected[0]));
    }
}

// The composer gives back the word it has just read, so most seeks land a little after the
// last one: hops of 0 to 70 characters through the whole document, across every block's
// end and onto its last character, as the reference decoder has them.
TEST_F(Utf8Reader, ShortHopsForwardFromTheLastSeekMatchTheReferenceDecoder) {
    const std::string bytes = Mixed(20000, 3);
    const std::string expected = Reference(bytes);
    ASSERT_EQ(ReadAll(bytes), expected);
    const std::int64_t n = static_cast<std::int64_t>(expected.size());
    std::mt19937 gen(3);
    for (std::int64_t at = 0; at < n; at += static_cast<std::int64_t>(gen() % 71)) {
        ASSERT_EQ(r.Seek(at), static_cast<unsigned char>(expected[at])) << at;
        ASSERT_EQ(r.CharPosition(), at + 1);
        const std::size_t more = std::min<std::size_t>(5, expected.size() - at - 1);
        ASSERT_EQ(Read(more), expected.substr(at + 1, more)) << at;
    }
    r.Seek(n - 1);
    EXPECT_EQ(r.CharPosition(), n);
}

// Russian prose as people write it: letters, spaces, Latin, «», Ё, a dash of three bytes,
// now and then a four-byte character or an invalid byte, at a density that varies with the
// seed. Each character's first byte is noted.
struct Prose {
    std::string bytes;
    std::vector<std::int64_t> starts;
};

Prose RussianProse(std::size_t size, unsigned seed) {
    static const std::string common[] = {U8(u8"о"), U8(u8"е"), U8(u8"п"), U8(u8"р"),
                                         U8(u8"я"), U8(u8"А"), " ",       "x"};
    static const std::string rare[] = {U8(u8"«"), U8(u8"Ё"), U8(u8"ё"), U8(u8"—"), U8(u8"😀"),
                                       "\xFF",    "\x80",    "\r\n",    U8(u8"ї")};
    std::mt19937 gen(seed);
    const unsigned oneIn = 2 + seed % 60;
    Prose p;
    while (p.bytes.size() < size) {
        const std::string& piece =
            gen() % oneIn == 0 ? rare[gen() % std::size(rare)] : common[gen() % std::size(common)];
        const std::size_t chars = piece == "\r\n" ? 2 : 1;
        for (std::size_t k = 0; k < chars; ++k)
            p.starts.push_back(static_cast<std::int64_t>(p.bytes.size() + k));
        p.bytes += piece;
    }
    return p;
}

// Both ways of packing sixteen bytes' characters (the one this processor does not use
// included) give what the reference decoder gives, stopping only on a character's first byte.
TEST(Utf8Decode, SixteenAtATimeMatchesTheReferenceWithEitherPacking) {
    const unsigned char* table = cp1251::fromUnicodeTable();
    std::vector<utf8::sixteen::DecodeSimple> ways = {utf8::sixteen::DecodeSimpleScalar};
    if (utf8::sixteen::HasShuffle()) ways.push_back(utf8::sixteen::DecodeSimpleShuffle);
    for (unsigned seed = 0; seed < 60; ++seed) {
        const Prose prose = RussianProse(3000, seed);
        const std::string expected = Reference(prose.bytes);
        const auto* data = reinterpret_cast<const std::uint8_t*>(prose.bytes.data());
        const std::int32_t stop = static_cast<std::int32_t>(prose.bytes.size()) - 4;
        for (const auto& decode : ways) {
            std::string out(prose.bytes.size(), '\0');
            auto* to = reinterpret_cast<unsigned char*>(out.data());
            std::int32_t at = 0, chars = 0;
            while (at < stop) {
                at = decode(data, at, stop, table, to, chars);
                ASSERT_EQ(prose.starts[chars], at) << seed;
                if (at < stop) { // the character that stopped it is not this loop's to decode
                    to[chars] = static_cast<unsigned char>(expected[chars]);
                    ++chars;
                    at = static_cast<std::int32_t>(prose.starts[chars]);
                }
            }
            ASSERT_EQ(out.substr(0, chars), expected.substr(0, chars)) << seed;
        }
        std::string whole(prose.bytes.size(), '\0');
        const utf8::Run run =
            utf8::DecodeTo1251(data, stop, table, reinterpret_cast<unsigned char*>(whole.data()));
        ASSERT_EQ(prose.starts[run.Chars], run.Bytes) << seed;
        ASSERT_EQ(whole.substr(0, run.Chars), expected.substr(0, run.Chars)) << seed;
    }
}

// The reader decodes ahead; reading stopped anywhere inside what it decoded, a seek or a
// switch of encoding finds the place as character-by-character reading would.
TEST_F(Utf8Reader, StoppingInsideADecodedRunKeepsThePlace) {
    const Prose prose = RussianProse(3 * B + 500, 7);
    const std::string expected = Reference(prose.bytes);
    ASSERT_EQ(ReadAll(prose.bytes), expected);
    std::mt19937 gen(7);
    for (int k = 0; k < 200; ++k) {
        const std::int64_t at = static_cast<std::int64_t>(gen() % (expected.size() - 100));
        const std::size_t more = gen() % 90;
        if (at == 0)
            r.Rewind();
        else
            ASSERT_EQ(r.Seek(at - 1), static_cast<unsigned char>(expected[at - 1]));
        ASSERT_EQ(Read(more), expected.substr(at, more));
        const std::int64_t next = at + static_cast<std::int64_t>(more);
        ASSERT_EQ(r.CharPosition(), next);
        // Windows-1251 stands on the next character's first byte, and UTF-8 comes back to it.
        r.SetEncoding(codepages::Windows1251);
        ASSERT_EQ(r.CharPosition(), prose.starts[next]) << at << " " << more;
        r.SetEncoding(codepages::Utf8);
        ASSERT_EQ(r.CharPosition(), next);
        ASSERT_EQ(Read(5), expected.substr(next, 5));
    }
}

TEST_F(Utf8Reader, ReadingPastTheEndGoesOnFromTheFirstCharacter) {
    ASSERT_TRUE(r.Open(Write(U8(u8"да")), codepages::Utf8));
    EXPECT_EQ(Read(5), "\xE4\xE0\xE4\xE0\xE4");
    EXPECT_EQ(r.CharPosition(), 1);
}

TEST_F(Utf8Reader, SwitchingEncodingsKeepsTheByte) {
    // "ab" then three Cyrillic letters: bytes 0 1 | 2 3 | 4 5 | 6 7 | "z" at 8.
    const std::string bytes = "ab" + U8(u8"жёя") + "z";
    ASSERT_TRUE(r.Open(Write(bytes), codepages::Windows1251));
    r.Seek(3); // stands at byte 4, the first byte of ё
    ASSERT_EQ(r.SetEncoding(codepages::Utf8), codepages::Utf8);
    EXPECT_EQ(r.CharCount(), 6);
    EXPECT_EQ(r.CharPosition(), 3);
    EXPECT_EQ(r.NextChar(), 0xB8);
    // Inside a sequence the reader moves on to the next character.
    r.SetEncoding(codepages::Windows1251);
    EXPECT_EQ(r.CharPosition(), 6);
    r.Seek(2); // byte 3, inside ж
    r.SetEncoding(codepages::Utf8);
    EXPECT_EQ(r.CharPosition(), 3);
    EXPECT_EQ(r.NextChar(), 0xB8);
    r.SetEncoding(codepages::Windows1251);
    EXPECT_EQ(r.CharCount(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(r.CharPosition(), 6);
    // Through UTF-16 and back.
    r.SetEncoding(codepages::Utf16);
    r.SetEncoding(codepages::Utf8);
    EXPECT_EQ(r.CharPosition(), 4);
    EXPECT_EQ(r.NextChar(), 0xFF);
}

TEST_F(Utf8Reader, DetectionOrder) {
    const std::string prose = U8(u8"Съешь же ещё этих мягких французских булок, да выпей чаю.\n");
    const std::string ascii(5000, 'a');
    struct Case {
        std::string bytes;
        int expected; // or 0: anything but UTF-8
    } cases[] = {
        {prose, codepages::Utf8},
        {"\xEF\xBB\xBF" + std::string("ascii only"), codepages::Utf8},
        {"\xEF\xBB\xBF\xFF\xFE", codepages::Utf8}, // the mark alone decides
        {"plain ASCII stays Windows-1251", codepages::Windows1251},
        {ascii, codepages::Windows1251},
        // A licence header of plain ASCII longer than the first block: the UTF-8 rule is
        // applied where the first byte above 0x7F stands.
        {ascii + prose, codepages::Utf8},
        {ascii + "\xC6\xE8\xE7\xED\xFC \xEA\xEE\xF0\xEE\xF2\xEA\xE0", 0},
        {std::string(B, 'a') + "\n" + U8(u8"жж") + "\xE2\x82", 0},
        // A sequence cut by the first block's end, the document going on.
        {std::string(B - 3, 'a') + U8(u8"ж") + "\xE2" + U8(u8"\u20AC").substr(1) + "x",
         codepages::Utf8},
        // Cut by the document's end, or invalid: not UTF-8.
        {U8(u8"жж") + "\xE2\x82", 0},
        {U8(u8"жж") + "\x80", 0},
        {U8(u8"жж") + "\xC0\x80", 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(r.Open(Write(c.bytes), codepages::Detect));
        if (c.expected)
            EXPECT_EQ(r.GetEncoding(), c.expected) << c.bytes.substr(0, 40);
        else
            EXPECT_NE(r.GetEncoding(), codepages::Utf8) << c.bytes.substr(0, 40);
    }
    // UTF-16 is tested first: Cyrillic UTF-16 is no valid UTF-8 anyway, but text of zero
    // high bytes is, and must stay UTF-16.
    std::string utf16;
    for (char c : std::string("UTF-16 text"))
        utf16 += std::string(1, c) + std::string(1, '\0');
    utf16 += U8(u8"ж");
    ASSERT_TRUE(r.Open(Write(utf16), codepages::Detect));
    EXPECT_EQ(r.GetEncoding(), codepages::Utf16);
}

// Typography without a 1251 byte is folded, in documents and from the clipboard: spaces to
// the no-break space, hyphens and minus to '-', invisible marks to the soft hyphen. Every
// code point stays one character; letters of other alphabets stay '?'.
TEST_F(Utf8Reader, TypographyIsFoldedLettersOfOtherAlphabetsAreNot) {
    struct Case {
        std::u16string text;
        std::string shown;
    } cases[] = {
        {u"10\u2009000 и 10\u202F000", "10\xA0"
                                       "000 \xE8 10\xA0"
                                       "000"},
        {u"А.\u2006С. \u2003\u3000", "\xC0.\xA0\xD1. \xA0\xA0"},
        {u"кто\u2011то \u2010 \u22125", "\xEA\xF2\xEE-\xF2\xEE - -5"},
        {u"за\u0301мок", "\xE7\xE0\xAD\xEC\xEE\xEA"},
        {u"юбилею.\uFE0F a\u200Bb\u200D\u2060", "\xFE\xE1\xE8\xEB\xE5\xFE.\xAD a\xAD"
                                                "b\xAD\xAD"},
        {u"α中\u05D0", "???"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromStdU16String(c.text);
        const std::string utf8 = text.toStdString();
        EXPECT_EQ(ReadAll(utf8), c.shown) << utf8;
        EXPECT_EQ(r.CharCount(), static_cast<std::int64_t>(c.shown.size())) << utf8;
        QGuiApplication::clipboard()->setText(text);
        ASSERT_TRUE(r.LoadClipboard());
        r.SetEncoding(codepages::Windows1251);
        r.Rewind();
        EXPECT_EQ(Read(c.shown.size()), c.shown) << utf8;
    }
    // Beyond sixteen bits: a variation selector of the supplement is invisible too.
    EXPECT_EQ(ReadAll(U8(u8"a\U000E0100b")), "a\xAD"
                                             "b");
}

TEST_F(Utf8Reader, ClipboardTextIsNeverTakenForUtf8) {
    // "Р–" in Windows-1251 is D0 96, the UTF-8 sequence of "Ж".
    platform::setClipboardSource([] { return std::string("\xD0\x96 \xD0\x96"); });
    ASSERT_TRUE(r.LoadClipboard());
    EXPECT_NE(r.GetEncoding(), codepages::Utf8);
    // Chosen by hand it still reads.
    ASSERT_EQ(r.SetEncoding(codepages::Utf8), codepages::Utf8);
    EXPECT_EQ(r.CharCount(), 3);
    EXPECT_EQ(Read(3), "\xC6 \xC6");
}

TEST_F(Utf8Reader, AShortenedFileEndsTheDocumentWhereTheReadStops) {
    for (int encoding : {codepages::Windows1251, codepages::Utf8}) {
        const std::string bytes = Mixed(5 * B, 3);
        const std::string path = Write(bytes, "shrinking.txt");
        ASSERT_TRUE(r.Open(path, encoding));
        const std::int64_t before = r.CharCount();
        const std::string head = Read(100);
        ASSERT_EQ(::truncate(path.c_str(), 2 * B + 10), 0);
        // Reading on meets the cut when the next block is loaded.
        for (int k = 0; k < 3 * B && r.CharCount() == before; ++k)
            r.NextChar();
        EXPECT_EQ(r.GetSize(), 2 * B + 10) << encoding;
        const std::string kept = bytes.substr(0, 2 * B + 10);
        const std::int64_t expected = encoding == codepages::Utf8
                                          ? static_cast<std::int64_t>(Reference(kept).size())
                                          : 2 * B + 10;
        EXPECT_EQ(r.CharCount(), expected) << encoding;
        EXPECT_EQ(r.GetBlockCount(), 3);
        EXPECT_EQ(r.GetLastBlockSize(), 10);
        // Seeks within what is left still land.
        if (encoding == codepages::Utf8) {
            EXPECT_EQ(r.Seek(expected - 1), static_cast<unsigned char>(Reference(kept).back()));
        }
        EXPECT_EQ(r.Seek(expected + 1), TRiedFileChar::OutOfRange);
    }
}

TEST(Utf8Count, PiecesWithTheirNeighbouringBytesAddUpToTheWhole) {
    // Every byte: a character begins there or not, whatever piece it is counted in.
    std::mt19937 gen(9);
    for (int round = 0; round < 3000; ++round) {
        std::string s(1 + gen() % 14, '\0');
        for (char& c : s)
            c = static_cast<char>(gen() % 4 == 0 ? gen()
                                                 : 0x80 + gen() % 0x40 + (gen() % 2) * 0x40);
        const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
        const std::int64_t all = utf8::CountChars(p, s.size(), 0, 0);
        ASSERT_EQ(all, static_cast<std::int64_t>(Reference(s).size()));
        for (std::size_t cut = 0; cut <= s.size(); ++cut) {
            const std::size_t n = s.size();
            const std::int64_t first =
                utf8::CountChars(p, cut, 0, std::min<std::size_t>(3, n - cut));
            const std::int64_t second =
                utf8::CountChars(p + cut, n - cut, std::min<std::size_t>(3, cut), 0);
            ASSERT_EQ(first + second, all) << cut;
        }
    }
}

} // namespace
