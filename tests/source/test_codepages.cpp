/*
 * Checks the byte tables and the UTF-16 conversion that bring foreign encodings to Windows-1251.
 * For four tables glibc's iconv serves as an independent reference, and differences from it are
 * collected and compared with listed ones; the Amiga table and single signs are checked against
 * values written out by hand. The tests share no state, so their order does not matter.
 */
#include "platform/Cp1251.h"
#include "source/CodePages.h"

#include <QString>
#include <gtest/gtest.h>
#include <iconv.h>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace {

// The Windows-1251 byte glibc gives for one byte of encoding, or nothing when 1251 has no
// counterpart.
std::optional<unsigned char> IconvToCp1251(const char* encoding, unsigned char byte) {
    // iconv_open takes the target first and the source second.
    iconv_t cd = iconv_open("CP1251", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1)) ADD_FAILURE() << "iconv lacks " << encoding;
    char in[1] = {static_cast<char>(byte)};
    // Wider than one byte, so that a longer result would show in the length check below and not as
    // a full buffer.
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Without a transliteration suffix on the target, iconv reports an error for a character that
    // Windows-1251 lacks.
    if (r == static_cast<size_t>(-1) || outPtr - out != 1) return std::nullopt;
    return static_cast<unsigned char>(out[0]);
}

bool IsRussianLetter(unsigned char b) {
    // А to я fill 0xC0 to 0xFF without a gap; Ё (0xA8) and ё (0xB8) lie outside that run.
    return b >= 0xC0 || b == 0xA8 || b == 0xB8;
}

// One table's expected differences from glibc. Both lists must be complete, as they are compared
// whole.
struct PublishedCase {
    const char* iconvName;
    int number;
    // This system's own entries, which differ from the published table.
    std::map<unsigned char, unsigned char> ownEntries;
    // Russian letters of the published table that are shown as spaces.
    std::set<unsigned char> lostLetters;
};

} // namespace

// Every byte agrees with glibc's conversion except the listed own entries and bytes shown
// as spaces; no Russian letter is lost unless listed.
TEST(CodePages, TablesFollowPublishedEncodingsWithTheirOwnEntries) {
    // For example, glibc finds no Windows-1251 byte for 0xF9 of CP866 while the table gives 0x95,
    // so that pair is listed.
    const PublishedCase cases[] = {
        {"CP866", codepages::Dos866, {{0xF9, 0x95}}, {}},
        {"KOI8-R",
         codepages::Koi8R,
         {{0x93, 0xAF},
          {0x97, 0xA1},
          {0x98, 0xAA},
          {0x9B, 0xBF},
          {0x9D, 0xA4},
          {0x9F, 0xA2},
          {0xBF, 0xB9}},
         {}},
        {"ISO-8859-5",
         codepages::Iso8859_5,
         {{0x83, 0x7C},
          {0xA3, 0xAA},
          {0xA4, 0xAF},
          {0xA5, 0x53},
          {0xA6, 0xA1},
          {0xA7, 0xB0},
          {0xA8, 0x4A},
          {0xF3, 0xBA},
          {0xF4, 0xBF},
          {0xF5, 0x73},
          {0xF6, 0xA2},
          {0xF8, 0x6A},
          {0xFD, 0x15}},
         {}},
        {"MAC-CYRILLIC",
         codepages::Mac,
         {{0xA0, 0x7C},
          {0xA1, 0x21},
          {0xA5, 0x2A},
          {0xD2, 0x94},
          {0xD3, 0x93},
          {0xD4, 0x92},
          {0xD5, 0x91}},
         {0xDD, 0xDE}},
    };
    for (const PublishedCase& c : cases) {
        SCOPED_TRACE(c.iconvName);
        const codepages::ByteTable table = codepages::BuildTable(c.number);
        std::map<unsigned char, unsigned char> own;
        std::set<unsigned char> lost;
        for (int b = 0; b < 256; ++b) {
            const std::optional<unsigned char> published = IconvToCp1251(c.iconvName, b);
            const unsigned char ours = table[b];
            // An empty optional equals no byte, so a byte without a counterpart goes on to the
            // checks below.
            if (published == ours) continue;
            // A space is accepted silently unless it replaces a Russian letter, as it does for Ё
            // and ё at 0xDD and 0xDE of the Mac table.
            if (ours != 0x20)
                own[b] = ours;
            else if (published && IsRussianLetter(*published))
                lost.insert(b);
        }
        // Equality works both ways: an unlisted difference fails, and so does a listed one that
        // has disappeared.
        EXPECT_EQ(own, c.ownEntries);
        EXPECT_EQ(lost, c.lostLetters);
    }
}

TEST(CodePages, Dos866ShowsDotsAndTurnsBoxDrawingIntoSpaces) {
    const codepages::ByteTable t = codepages::BuildTable(codepages::Dos866);
    EXPECT_EQ(t[0xFA], 0xB7);
    EXPECT_EQ(t[0xF9], 0x95);
    for (int b : {0xB0, 0xC5, 0xDB, 0xDF, 0xFB, 0xFE, 0xFF})
        EXPECT_EQ(t[b], 0x20) << b;
}

TEST(CodePages, AmigaTableHasItsLettersAndSigns) {
    const codepages::ByteTable t = codepages::BuildTable(codepages::Amiga);
    // The pairs take the ends of shifted runs, such as 0xC0 to 0xC1 and 0xD6 to 0xD7, and the
    // letters that break them, such as 0xDF to 0xDA.
    const std::pair<int, int> cases[] = {
        {0xB8, 0xC0}, {0xC0, 0xC1}, {0xD6, 0xD7}, {0xD7, 0xF5}, {0xD8, 0xD8}, {0xDA, 0xDB},
        {0xDF, 0xDA}, {0xB9, 0xE0}, {0xE0, 0xE1}, {0xF6, 0xF7}, {0xF7, 0xB7}, {0xFA, 0xFB},
        {0xFE, 0xFF}, {0xFF, 0xFA}, {0xBC, 0xA8}, {0xBD, 0xB8}, {0xB6, 0xCF}, {0xA3, 'F'},
        {0xB1, '~'},  {0xBA, 0xB0}, {0x80, 0x20}, {0xA0, 0x20}, {0xA5, 0x20}, {'q', 'q'},
    };
    for (auto [from, to] : cases)
        EXPECT_EQ(t[from], to) << std::hex << from;
}

TEST(CodePages, EveryTableKeepsAsciiAndUnknownNumbersGiveIdentity) {
    for (int number : {codepages::Dos866, codepages::Koi8R, codepages::Iso8859_5, codepages::Mac,
                       codepages::Amiga}) {
        const codepages::ByteTable t = codepages::BuildTable(number);
        for (int b = 0; b < 0x80; ++b)
            ASSERT_EQ(t[b], b) << number;
    }
    // 1252 stands for a number without a table of its own.
    const codepages::ByteTable identity = codepages::BuildTable(1252);
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(identity[b], b);
}

// A non-space result is either the exact 1251 byte of the code point or, for the listed
// accented Latin letters and the copyright sign, the plain letter.
TEST(CodePages, Utf16ConversionIsExactOrThePlainLatinLetter) {
    int exact = 0;
    // The counter is wider than 16 bits, since a char16_t could not pass 0xFFFF and the loop would
    // not end.
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const unsigned char r = codepages::Utf16ToCp1251(static_cast<char16_t>(u));
        // A space means "no counterpart" for any code point but U+0020 itself.
        if (r == 0x20 && u != 0x20) continue;
        if (cp1251::toUnicode(r) == u) {
            ++exact;
            continue;
        }
        const QString decomposed =
            QString(QChar(static_cast<char16_t>(u))).normalized(QString::NormalizationForm_D);
        // Decomposed é is e plus a combining accent, so its first unit is the plain letter. © and
        // Ø have no decomposition and are given by hand.
        const char16_t base = u == 0x00A9 ? u'c' : u == 0x00D8 ? u'O' : decomposed[0].unicode();
        EXPECT_EQ(r, base) << std::hex << int(u);
        EXPECT_TRUE((u >= 0xC0 && u <= 0xEB) || u == 0xA9) << std::hex << int(u);
    }
    // ASCII, the 64 basic letters and the 31 signs and letters of the list kept exactly.
    EXPECT_EQ(exact, 128 + 64 + 31);
}

TEST(CodePages, Utf16SignsWithout1251CounterpartBecomeSpaces) {
    // Windows-1251 does have bytes for some of these, such as 0x96 for the en dash; the conversion
    // still gives a space. 0xD835 is half of a surrogate pair.
    for (char16_t u :
         {u'\u00BB', u'\u2013', u'\u2014', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u00A0',
          u'\u0406', u'\u0456', u'\uFEFF', u'\u00F1', u'\u20AC', u'\uFFFF', char16_t{0xD835}})
        EXPECT_EQ(codepages::Utf16ToCp1251(u), 0x20) << std::hex << int(u);
    EXPECT_EQ(codepages::Utf16ToCp1251(u'\u2116'), 0xB9);
    EXPECT_EQ(codepages::Utf16ToCp1251(u'\u2122'), 0x99);
    EXPECT_EQ(codepages::Utf16ToCp1251(u'\u0410'), 0xC0);
    EXPECT_EQ(codepages::Utf16ToCp1251(u'\u044F'), 0xFF);
}
