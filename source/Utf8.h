#pragma once

#include <cstddef>
#include <cstdint>

// UTF-8 as documents hold it. A character is a code point, or one byte that begins none: a
// byte that cannot begin a sequence, a continuation byte alone, or the first byte of a
// sequence that is cut short or invalid (then each of its bytes is a character of its own,
// as the toolkit's decoder has it). Whether a byte begins a character depends only on the
// three bytes on either side of it, so a document can be counted in pieces and entered
// anywhere.
namespace utf8 {

// What a byte begins: the length of its sequence (1 for a byte that begins none) and the
// range allowed for the sequence's second byte.
struct Lead {
    std::uint8_t Length;
    std::uint8_t Low;
    std::uint8_t High;
};

inline Lead LeadOf(std::uint8_t b) {
    if (b < 0xC2) return {1, 0x80, 0xBF};
    if (b < 0xE0) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F}; // no surrogates
    if (b < 0xF0) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b < 0xF4) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F}; // nothing above U+10FFFF
    return {1, 0x80, 0xBF};
}

// The bytes of the character that begins at p, of which `available` (at least 1) can be
// read: a whole valid sequence, or 1.
inline int CharLength(const std::uint8_t* p, std::size_t available) {
    if (p[0] < 0x80) return 1;
    const Lead lead = LeadOf(p[0]);
    if (lead.Length == 1 || available < lead.Length) return 1;
    if (p[1] < lead.Low || p[1] > lead.High) return 1;
    for (int k = 2; k < lead.Length; ++k)
        if ((p[k] & 0xC0) != 0x80) return 1;
    return lead.Length;
}

// The code point of a whole valid sequence of `length` bytes.
inline char32_t Decode(const std::uint8_t* p, int length) {
    if (length == 1) return p[0];
    char32_t cp = p[0] & (0x7Fu >> length);
    for (int k = 1; k < length; ++k)
        cp = cp << 6 | (p[k] & 0x3Fu);
    return cp;
}

// How many bytes at data[0] on belong to a character that begins before it. `before` bytes
// (at most 3) can be read before data, `available` from data on.
int CoveredFromBefore(const std::uint8_t* data, std::size_t available, std::size_t before);

// The characters that begin in data[0..n). Up to three bytes on either side are looked at:
// `before` of them can be read before data, `after` after data[n - 1].
std::int64_t CountChars(const std::uint8_t* data, std::size_t n, std::size_t before,
                        std::size_t after);

// Decodes the characters that begin in data[0..stop) into Windows-1251 bytes through
// toCp1251 (65536 entries): a code point beyond 16 bits or a byte that begins none becomes
// '?'. At least stop + 4 bytes can be read from data, so every such character is judged
// whole and ends before stop + 4. Writes one byte per character to out (room for stop
// bytes) and returns where the last one ends and how many there are.
struct Run {
    std::int32_t Bytes;
    std::int32_t Chars;
};
Run DecodeTo1251(const std::uint8_t* data, std::int32_t stop, const unsigned char* toCp1251,
                 unsigned char* out);

// True when a document's first block reads as UTF-8: it begins with the byte-order mark
// EF BB BF, or it is valid UTF-8 holding at least one multi-byte sequence. A sequence cut by
// the sample's end is allowed when the document goes on after the sample.
bool LooksLikeUtf8(const std::uint8_t* sample, std::size_t length, bool documentGoesOn);

} // namespace utf8
