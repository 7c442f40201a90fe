#include "source/Utf8.h"

#include "source/TypographyFold.h"
#include "source/Utf8Sixteen.h"

#include <cstring>

namespace utf8 {

int CoveredFromBefore(const std::uint8_t* data, std::size_t available, std::size_t before) {
    // Only the nearest byte before data that is no continuation byte can begin a sequence
    // reaching into data.
    for (std::size_t k = 1; k <= before && k <= 3; ++k) {
        const std::uint8_t* p = data - k;
        if ((*p & 0xC0) == 0x80) continue;
        const int length = CharLength(p, k + available);
        return length > static_cast<int>(k) ? length - static_cast<int>(k) : 0;
    }
    return 0;
}

namespace {

#if defined(__SSE2__)
// Sixteen bytes from a character's first byte that hold only ASCII and two-byte sequences,
// each whole (or the last one cut by the sixteenth byte): counts their characters and moves
// p on. False, with nothing done, for anything else.
inline bool SimpleSixteen(const std::uint8_t* data, std::size_t& p, std::int64_t& chars) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (high == 0) {
        chars += 16;
        p += 16;
        return true;
    }
    const unsigned cont = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xC0))), _mm_set1_epi8(char(0x80)))));
    // C2..DF: with the top bit flipped they are 0x42..0x5F, ASCII turns negative.
    const __m128i flipped = _mm_xor_si128(v, _mm_set1_epi8(char(0x80)));
    const unsigned lead = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(flipped, _mm_set1_epi8(0x41)),
                                        _mm_cmpgt_epi8(_mm_set1_epi8(0x60), flipped))));
    if ((high & ~cont & ~lead) != 0 || cont != ((lead << 1) & 0xFFFFu)) return false;
    const bool cut = (lead & 0x8000u) != 0;
    chars += (cut ? 15 : 16) - __builtin_popcount(cont);
    p += cut ? 15 : 16;
    return true;
}
#endif

} // namespace

std::int64_t CountChars(const std::uint8_t* data, std::size_t n, std::size_t before,
                        std::size_t after) {
    constexpr std::uint64_t HighBits = 0x8080808080808080ull;
    std::int64_t chars = 0;
    std::size_t p = static_cast<std::size_t>(CoveredFromBefore(data, n + after, before));
    while (p < n) {
#if defined(__SSE2__)
        // Russian and Western text goes sixteen bytes at a time; any other byte one
        // character at a time.
        if (p + 16 <= n && SimpleSixteen(data, p, chars)) continue;
#endif
        // Plain ASCII goes eight bytes at a time.
        if (p + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, data + p, 8);
            if ((word & HighBits) == 0) {
                chars += 8;
                p += 8;
                continue;
            }
        }
        p += static_cast<std::size_t>(CharLength(data + p, n + after - p));
        ++chars;
    }
    return chars;
}

namespace {

inline unsigned char DecodeOne(const std::uint8_t* p, int length, const unsigned char* toCp1251) {
    if (p[0] < 0x80) return p[0];
    if (length == 1) return '?';
    const char32_t cp = Decode(p, length);
    return cp < 0x10000 ? toCp1251[cp] : typography::ToCp1251(cp);
}

} // namespace

namespace sixteen {

std::int32_t DecodeSimpleScalar(const std::uint8_t* data, std::int32_t at, std::int32_t stop,
                                const unsigned char* toCp1251, unsigned char* out,
                                std::int32_t& chars) {
#if defined(__SSE2__)
    return DecodeSimpleWith(data, at, stop, toCp1251, out, chars,
                            [](__m128i value, unsigned begins, unsigned char* to) {
                                alignas(16) unsigned char lanes[16];
                                _mm_store_si128(reinterpret_cast<__m128i*>(lanes), value);
                                // Every lane is written where the count stands; a lane
                                // that begins no character is overwritten by the next.
                                std::int32_t k = 0;
#pragma GCC unroll 16
                                for (int j = 0; j < 16; ++j) {
                                    to[k] = lanes[j];
                                    k += static_cast<std::int32_t>(begins >> j & 1u);
                                }
                                return k;
                            });
#else
    (void)data, (void)stop, (void)toCp1251, (void)out, (void)chars;
    return at;
#endif
}

} // namespace sixteen

Run DecodeTo1251(const std::uint8_t* data, std::int32_t stop, const unsigned char* toCp1251,
                 unsigned char* out) {
    static const sixteen::DecodeSimple simple =
        sixteen::HasShuffle() ? sixteen::DecodeSimpleShuffle : sixteen::DecodeSimpleScalar;
    std::int32_t p = 0, chars = 0;
    for (;;) {
        p = simple(data, p, stop, toCp1251, out, chars);
        if (p >= stop) break;
        // Anything else, and the last bytes before stop, one character at a time: four bytes
        // can be read from p on, so the character is judged whole.
        const int length = CharLength(data + p, 4);
        out[chars++] = DecodeOne(data + p, length, toCp1251);
        p += length;
    }
    return {p, chars};
}

bool LooksLikeUtf8(const std::uint8_t* s, std::size_t length, bool documentGoesOn) {
    if (length >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF) return true;
    bool multiByte = false;
    std::size_t i = 0;
    while (i < length) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const Lead lead = LeadOf(s[i]);
        if (lead.Length < 2) return false;
        std::uint8_t low = lead.Low, high = lead.High;
        for (std::size_t k = 1; k < lead.Length; ++k) {
            if (i + k == length) return documentGoesOn && multiByte;
            if (s[i + k] < low || s[i + k] > high) return false;
            low = 0x80;
            high = 0xBF;
        }
        multiByte = true;
        i += lead.Length;
    }
    return multiByte;
}

} // namespace utf8
