/*
 * Converts Cyrillic text to Windows-1251 bytes and guesses which encoding a document is in. The
 * five table encodings get 256-entry tables and UTF-16 a larger one, all computed at compile time
 * from ranges and single pairs laid over a default of spaces. BuildTable hands out a copy of a
 * byte table by encoding number, while Utf16ToCp1251 looks up one unit at a time. DetectEncoding
 * does not use the tables: it tallies byte values, tries UTF-16, then UTF-8, and finally lets the
 * highest tally decide. No state is kept between calls.
 */
#include "source/CodePages.h"

#include "source/Utf8.h"

#include <algorithm>

namespace codepages {
namespace {

constexpr unsigned char Space = 0x20;

struct Entry {
    unsigned char from;
    unsigned char to;
};

// Maps the source range [first, last] onto consecutive results starting at result.
constexpr void SetRange(ByteTable& table, int first, int last, int result) {
    // Both ends are included, and result + (last - first) must stay within 0xFF or the cast wraps
    // round.
    for (int b = first; b <= last; ++b)
        table[b] = static_cast<unsigned char>(result + (b - first));
}

template <std::size_t N>
constexpr void SetEntries(ByteTable& table, const Entry (&entries)[N]) {
    for (const Entry& e : entries)
        table[e.from] = e.to;
}

// The starting point of the five tables: the builders overwrite single places in the upper half,
// and whatever they leave out stays a space.
constexpr ByteTable BaseTable() {
    ByteTable table{};
    for (int b = 0; b < 0x80; ++b)
        table[b] = static_cast<unsigned char>(b);
    for (int b = 0x80; b < 0x100; ++b)
        table[b] = Space;
    return table;
}

constexpr ByteTable Dos866Table() {
    ByteTable t = BaseTable();
    // The letters lie in two runs around the box-drawing characters at 0xB0-0xDF, which stay
    // spaces. The first run lands on 0xC0-0xEF (0xA0 becomes 0xE0), the second on 0xF0-0xFF.
    SetRange(t, 0x80, 0xAF, 0xC0);
    SetRange(t, 0xE0, 0xEF, 0xF0);
    SetEntries(t, {{0xF0, 0xA8},
                   {0xF1, 0xB8},
                   {0xF2, 0xAA},
                   {0xF3, 0xBA},
                   {0xF4, 0xAF},
                   {0xF5, 0xBF},
                   {0xF6, 0xA1},
                   {0xF7, 0xA2},
                   {0xF8, 0xB0},
                   {0xF9, 0x95},
                   {0xFA, 0xB7},
                   {0xFC, 0xB9},
                   {0xFD, 0xA4}});
    return t;
}

constexpr ByteTable Koi8RTable() {
    ByteTable t = BaseTable();
    // KOI8-R orders its letters by the Latin alphabet: lower case at 0xC0-0xDF, upper case
    // at 0xE0-0xFF, each as "юабцдефгхийклмнопярстужвьызшэщчъ".
    const unsigned char lower[32] = {0xFE, 0xE0, 0xE1, 0xF6, 0xE4, 0xE5, 0xF4, 0xE3,
                                     0xF5, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE,
                                     0xEF, 0xFF, 0xF0, 0xF1, 0xF2, 0xF3, 0xE6, 0xE2,
                                     0xFC, 0xFB, 0xE7, 0xF8, 0xFD, 0xF9, 0xF7, 0xFA};
    for (int i = 0; i < 32; ++i) {
        t[0xC0 + i] = lower[i];
        // Windows-1251 keeps each of these capitals 0x20 below its small letter, so one list
        // serves both halves: 0xC1 becomes 0xE0 and 0xE1 becomes 0xC0.
        t[0xE0 + i] = static_cast<unsigned char>(lower[i] - 0x20);
    }
    SetEntries(t, {{0xA3, 0xB8},
                   {0xB3, 0xA8},
                   {0x9C, 0xB0},
                   {0x9E, 0xB7},
                   {0x93, 0xAF},
                   {0x97, 0xA1},
                   {0x98, 0xAA},
                   {0x9B, 0xBF},
                   {0x9D, 0xA4},
                   {0x9F, 0xA2},
                   {0xBF, 0xB9}});
    return t;
}

constexpr ByteTable Iso8859_5Table() {
    ByteTable t = BaseTable();
    // The whole alphabet is one run in the same order as in Windows-1251, only 0x10 lower: 0xD0
    // becomes 0xE0.
    SetRange(t, 0xB0, 0xEF, 0xC0);
    SetEntries(t, {{0xA1, 0xA8},
                   {0xF1, 0xB8},
                   {0xF0, 0xB9},
                   {0x83, 0x7C},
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
                   {0xFD, 0x15}});
    return t;
}

constexpr ByteTable MacTable() {
    ByteTable t = BaseTable();
    SetRange(t, 0x80, 0x9F, 0xC0);
    // These small letters already have their Windows-1251 values. The last one, 0xFF, sits at 0xDF
    // in this encoding and is set by its own entry below.
    SetRange(t, 0xE0, 0xFE, 0xE0);
    SetEntries(t, {{0xDF, 0xFF},
                   {0xA0, 0x7C},
                   {0xA1, 0x21},
                   {0xA5, 0x2A},
                   {0xD2, 0x94},
                   {0xD3, 0x93},
                   {0xD4, 0x92},
                   {0xD5, 0x91}});
    return t;
}

constexpr ByteTable AmigaTable() {
    ByteTable t = BaseTable();
    SetEntries(t,
               {{0xA2, 0xA6}, {0xA3, 0x46}, {0xA4, 0xA4}, {0xA6, 0xA6}, {0xA7, 0x70}, {0xA9, 0x63},
                {0xAB, 0xAB}, {0xAE, 0xAE}, {0xB0, 0xB0}, {0xB1, 0x7E}, {0xB2, 0x32}, {0xB3, 0x33},
                {0xB6, 0xCF}, {0xB8, 0xC0}, {0xB9, 0xE0}, {0xBA, 0xB0}, {0xBB, 0xBB}, {0xBC, 0xA8},
                {0xBD, 0xB8}, {0xD7, 0xF5}, {0xD8, 0xD8}, {0xD9, 0xD9}, {0xDF, 0xDA}, {0xF7, 0xB7},
                {0xF8, 0xF8}, {0xF9, 0xF9}, {0xFF, 0xFA}});
    // These four runs move up by one because the first letter of each case sits elsewhere: 0xB8
    // gives 0xC0, then 0xC0 gives 0xC1. The runs step around the single entries above, such as
    // 0xD7-0xD9, so neither overwrites the other.
    SetRange(t, 0xC0, 0xD6, 0xC1);
    SetRange(t, 0xDA, 0xDE, 0xDB);
    SetRange(t, 0xE0, 0xF6, 0xE1);
    SetRange(t, 0xFA, 0xFE, 0xFB);
    return t;
}

// Code points above the last listed one (U+2122) all become spaces.
constexpr std::size_t Utf16TableSize = 0x2123;
using Utf16Table = std::array<unsigned char, Utf16TableSize>;

constexpr void SetCodes(Utf16Table& t, char16_t first, char16_t last, unsigned char result) {
    for (std::size_t u = first; u <= last; ++u)
        t[u] = result;
}

constexpr Utf16Table BuildUtf16Table() {
    Utf16Table t{};
    for (std::size_t u = 0; u < Utf16TableSize; ++u)
        t[u] = u < 0x80 ? static_cast<unsigned char>(u) : Space;
    // The main Russian alphabet is contiguous in both encodings: 0x0410 - 0x350 is 0xC0 and 0x044F
    // - 0x350 is 0xFF. The letters outside it, 0x0401 and 0x0451, need entries of their own.
    for (std::size_t u = 0x0410; u <= 0x044F; ++u)
        t[u] = static_cast<unsigned char>(u - 0x350);
    struct Code {
        char16_t from;
        unsigned char to;
    };
    const Code exact[] = {
        {0x00A4, 0xA4}, {0x00A6, 0xA6}, {0x00A7, 0xA7}, {0x00A9, 0x63}, {0x00AB, 0xAB},
        {0x00AC, 0xAC}, {0x00AD, 0xAD}, {0x00AE, 0xAE}, {0x00B0, 0xB0}, {0x00B1, 0xB1},
        {0x00B5, 0xB5}, {0x00B6, 0xB6}, {0x00B7, 0xB7}, {0x00C7, 0x43}, {0x00D1, 0x4E},
        {0x00D8, 0x4F}, {0x00DD, 0x59}, {0x00E7, 0x63}, {0x0401, 0xA8}, {0x0404, 0xAA},
        {0x0407, 0xAF}, {0x040E, 0xA1}, {0x0451, 0xB8}, {0x0454, 0xBA}, {0x0457, 0xBF},
        {0x045E, 0xA2}, {0x201A, 0x82}, {0x201E, 0x84}, {0x2020, 0x86}, {0x2021, 0x87},
        {0x2022, 0x95}, {0x2026, 0x85}, {0x2030, 0x89}, {0x2039, 0x8B}, {0x203A, 0x9B},
        {0x2116, 0xB9}, {0x2122, 0x99},
    };
    for (const Code& c : exact)
        t[c.from] = c.to;
    // Accented Latin letters fall back to the plain letter, so 0x00C9 becomes 'E' instead of a
    // space.
    SetCodes(t, 0x00C0, 0x00C5, 'A');
    SetCodes(t, 0x00C8, 0x00CB, 'E');
    SetCodes(t, 0x00CC, 0x00CF, 'I');
    SetCodes(t, 0x00D2, 0x00D6, 'O');
    SetCodes(t, 0x00D9, 0x00DC, 'U');
    SetCodes(t, 0x00E0, 0x00E5, 'a');
    SetCodes(t, 0x00E8, 0x00EB, 'e');
    return t;
}

// BuildTable picks from this array by fixed index, so the order here and its cases must change
// together.
constexpr ByteTable Tables[] = {Dos866Table(), Koi8RTable(), Iso8859_5Table(), MacTable(),
                                AmigaTable()};
constexpr Utf16Table Utf16ToCp1251Table = BuildUtf16Table();

} // namespace

// Detect is not in the list, so it counts as unknown here.
bool IsKnownEncoding(int number) {
    return std::find(AllEncodings.begin(), AllEncodings.end(), number) != AllEncodings.end();
}

bool IsTableEncoding(int number) {
    return number == Dos866 || number == Koi8R || number == Iso8859_5 || number == Mac ||
           number == Amiga;
}

ByteTable BuildTable(int number) {
    switch (number) {
    case Dos866:
        return Tables[0];
    case Koi8R:
        return Tables[1];
    case Iso8859_5:
        return Tables[2];
    case Mac:
        return Tables[3];
    case Amiga:
        return Tables[4];
    // Windows-1251 lands here and needs no change, but so do Utf16 and Utf8, for which a byte
    // table cannot do the decoding.
    default: {
        ByteTable identity{};
        for (int b = 0; b < 256; ++b)
            identity[b] = static_cast<unsigned char>(b);
        return identity;
    }
    }
}

unsigned char Utf16ToCp1251(char16_t unit) {
    // The bound check keeps the index inside the table. Surrogates lie above it, so a pair turns
    // into two spaces.
    return unit < Utf16TableSize ? Utf16ToCp1251Table[unit] : Space;
}

int DetectEncoding(const unsigned char* sample, std::size_t length, Utf8Test utf8Test) {
    long long c1251 = 0, c866 = 0, c8859 = 0, ckoi = 0, camiga = 0, cmac = 0, cuni = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // The tallies overlap, since a byte counts for each encoding where it would be a letter:
        // 0xE5 raises all six. Only bytes that are letters in some encodings and not in others
        // make a difference.
        const unsigned b = sample[i];
        if (b >= 0xC0 || b == 0xA8 || b == 0xB8) ++c1251;
        if ((b >= 0x80 && b < 0xB0) || (b >= 0xE0 && b < 0xF2)) ++c866;
        if ((b >= 0xB0 && b < 0xF0) || b == 0xA1 || b == 0xF1) ++c8859;
        if (b >= 0xC0 || b == 0xA3 || b == 0xB3) ++ckoi;
        if ((b >= 0xC0 && b != 0xD7 && b != 0xF7) || b == 0xB8 || b == 0xB9 || b == 0xBC ||
            b == 0xBD)
            ++camiga;
        if ((b >= 0x80 && b < 0xA0) || (b >= 0xDF && b < 0xFF)) ++cmac;
    }
    // In little-endian UTF-16 the odd offsets hold the high bytes, which are 0x00 for ASCII and
    // 0x04 for Cyrillic.
    for (std::size_t i = 1; i < length; i += 2)
        if (sample[i] == 0x00 || sample[i] == 0x04) ++cuni;

    const long long n = static_cast<long long>(length);
    // Only half the bytes can count, so 40% of the length means about 80% of the pairs: a
    // 4096-byte sample needs more than 1638 of its 2048. An empty sample gives 0 > 0 and goes on.
    if (cuni > n * 10 / 25) return Utf16;
    if (utf8Test != Utf8Test::Skip &&
        utf8::LooksLikeUtf8(sample, length, utf8Test == Utf8Test::DocumentGoesOn))
        return Utf8;

    long long best = c1251;
    int result = Windows1251;
    const struct {
        long long count;
        int number;
    } candidates[] = {
        {c866, Dos866}, {ckoi, Koi8R}, {cmac, Mac}, {c8859, Iso8859_5}, {camiga, Amiga}};
    // The comparison is strict, so a tie stays with Windows-1251 or the earlier candidate: 50
    // against 50 changes nothing, and plain ASCII, with all tallies at zero, remains Windows-1251.
    for (const auto& c : candidates)
        if (c.count > best) {
            best = c.count;
            result = c.number;
        }
    // UTF-16 that missed the threshold above still wins when its pairs outnumber the best 8-bit
    // tally.
    if (cuni > best) result = Utf16;

    // Text of capitals only counts the same in Windows-1251 and KOI8-R; a sample of its
    // bytes tells upper case in one from lower case in the other.
    if (ckoi == c1251 && result != Utf16 && c1251 > 64) {
        long long koiLower = 0;
        for (std::size_t i = 0; i < length; i += 16)
            if (sample[i] >= 0xC0 && sample[i] <= 0xDF) ++koiLower;
        // One byte in 16 is looked at, so about ckoi / 16 letters are met and the limit is half of
        // them. With 3200 letters some 200 are sampled, and more than 100 in 0xC0-0xDF, lower case
        // in KOI8-R, switch the result.
        if (koiLower > ckoi / 32) result = Koi8R;
    }
    return result;
}

} // namespace codepages
