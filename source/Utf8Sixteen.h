#pragma once

// Decoding UTF-8 sixteen bytes at a time where they hold only ASCII and two-byte sequences,
// the bulk of Russian and Western text. Included by two files built for different
// instruction sets (the one with SSSE3 is chosen at run time where the processor has it), so
// everything defined here has internal linkage and includes no other header of the project.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace utf8::sixteen {

// Decodes from data[at] on, sixteen bytes at a time, while the bytes are ASCII and whole
// two-byte sequences and sixteen more lie before stop: writes the characters' Windows-1251
// bytes at out[chars] on (through toCp1251, 65536 entries) and returns where it stopped,
// a character's first byte.
using DecodeSimple = std::int32_t (*)(const std::uint8_t* data, std::int32_t at, std::int32_t stop,
                                      const unsigned char* toCp1251, unsigned char* out,
                                      std::int32_t& chars);
std::int32_t DecodeSimpleScalar(const std::uint8_t* data, std::int32_t at, std::int32_t stop,
                                const unsigned char* toCp1251, unsigned char* out,
                                std::int32_t& chars);
// Only where the processor has SSSE3.
std::int32_t DecodeSimpleShuffle(const std::uint8_t* data, std::int32_t at, std::int32_t stop,
                                 const unsigned char* toCp1251, unsigned char* out,
                                 std::int32_t& chars);
bool HasShuffle();

#if defined(__SSE2__)
namespace {

// Sixteen bytes from a character's first byte, each character's value in the lane of its
// first byte; Begins marks those lanes. Taken is 0 when the bytes hold anything but ASCII
// and whole two-byte sequences, 15 when the last byte begins a sequence cut by the sixteenth.
struct Sixteen {
    __m128i Value;
    unsigned Begins;
    int Taken;
};

inline Sixteen Classify(__m128i v, unsigned high, const unsigned char* toCp1251) {
    const unsigned cont = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xC0))), _mm_set1_epi8(char(0x80)))));
    // C2..DF: with the top bit flipped they are 0x42..0x5F, ASCII turns negative.
    const __m128i flipped = _mm_xor_si128(v, _mm_set1_epi8(char(0x80)));
    const unsigned lead = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(flipped, _mm_set1_epi8(0x41)),
                                        _mm_cmpgt_epi8(_mm_set1_epi8(0x60), flipped))));
    if ((high & ~cont & ~lead) != 0 || cont != ((lead << 1) & 0xFFFFu)) return {v, 0, 0};
    // Without a branch: whether the last byte is a lead is as good as random.
    const unsigned cut = lead >> 15;
    const unsigned taking = 0xFFFFu >> cut;
    // Each lead's second byte, in the lead's lane.
    const __m128i next = _mm_srli_si128(v, 1);
    // Russian letters А..п (D0 90..BF) and р..я (D1 80..8F) lie a fixed distance from their
    // 1251 bytes; any other two-byte character goes through the table.
    const __m128i nextFlipped = _mm_xor_si128(next, _mm_set1_epi8(char(0x80)));
    const __m128i upper = _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xD0))),
                                        _mm_cmpgt_epi8(nextFlipped, _mm_set1_epi8(0x0F)));
    const __m128i lower = _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xD1))),
                                        _mm_cmpgt_epi8(_mm_set1_epi8(0x10), nextFlipped));
    const unsigned russian = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(upper, lower)));
    __m128i value;
    if ((lead & taking & ~russian) == 0) {
        const __m128i ascii = _mm_cmpgt_epi8(_mm_setzero_si128(), flipped);
        const __m128i letters =
            _mm_or_si128(_mm_and_si128(upper, _mm_add_epi8(next, _mm_set1_epi8(0x30))),
                         _mm_and_si128(lower, _mm_add_epi8(next, _mm_set1_epi8(0x70))));
        value = _mm_or_si128(_mm_and_si128(ascii, v), letters);
    } else {
        alignas(16) unsigned char first[16], second[16], out[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(first), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(second), next);
        for (int j = 0; j < 16; ++j) {
            const unsigned b = first[j];
            out[j] = b < 0x80 ? static_cast<unsigned char>(b)
                              : toCp1251[(b & 0x1Fu) << 6 | (second[j] & 0x3Fu)];
        }
        value = _mm_load_si128(reinterpret_cast<const __m128i*>(out));
    }
    return {value, ~cont & taking, 16 - static_cast<int>(cut)};
}

// The loop of DecodeSimple around a way of packing the characters' lanes together:
// compact(value, begins, to) writes the lanes marked in begins to to[0..] (it may write up
// to sixteen bytes) and returns how many.
template <class Compact>
inline std::int32_t DecodeSimpleWith(const std::uint8_t* data, std::int32_t at, std::int32_t stop,
                                     const unsigned char* toCp1251, unsigned char* out,
                                     std::int32_t& chars, Compact compact) {
    while (at + 16 <= stop) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
        if (high == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + chars), v);
            chars += 16;
            at += 16;
            continue;
        }
        const Sixteen s = Classify(v, high, toCp1251);
        if (s.Taken == 0) break;
        chars += compact(s.Value, s.Begins, out + chars);
        at += s.Taken;
    }
    return at;
}

} // namespace
#endif

} // namespace utf8::sixteen
