// Built with SSSE3 where the processor family has it: packs the characters' lanes with one
// byte shuffle per half.
#include "source/Utf8Sixteen.h"

#if defined(__SSSE3__)
#include <array>
#include <tmmintrin.h>

namespace utf8::sixteen {

namespace {

// For each set of marked lanes among eight: their numbers in order, and how many.
struct Packing {
    std::array<std::uint64_t, 256> Order{};
    std::array<std::uint8_t, 256> Count{};
};

constexpr Packing MakePacking() {
    Packing p;
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned n = 0;
        // Mask 0b00000101 marks lanes 0 and 2, which gives Order 0x0200 and Count 2. Order bytes
        // past the count stay 0 and only copy a lane whose byte is later overwritten or not
        // counted.
        for (unsigned lane = 0; lane < 8; ++lane)
            if (mask >> lane & 1u) p.Order[mask] |= std::uint64_t{lane} << (8 * n++);
        p.Count[mask] = static_cast<std::uint8_t>(n);
    }
    return p;
}

constexpr Packing Packings = MakePacking();

} // namespace

std::int32_t DecodeSimpleShuffle(const std::uint8_t* data, std::int32_t at, std::int32_t stop,
                                 const unsigned char* toCp1251, unsigned char* out,
                                 std::int32_t& chars) {
    return DecodeSimpleWith(
        data, at, stop, toCp1251, out, chars,
        [](__m128i value, unsigned begins, unsigned char* to) {
            const unsigned low = begins & 0xFFu, high = begins >> 8;
            // Adding 8 to each byte points the upper half's indexes at lanes 8 to 15; the largest
            // sum is 7 + 8 = 15, so no byte carries into the next.
            const __m128i order =
                _mm_set_epi64x(static_cast<long long>(Packings.Order[high] + 0x0808080808080808ull),
                               static_cast<long long>(Packings.Order[low]));
            const __m128i packed = _mm_shuffle_epi8(value, order);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to), packed);
            const int first = Packings.Count[low];
            // Must follow the first store, whose surplus bytes it overwrites: with 5 marked low
            // lanes it fills to[5] to to[12].
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + first), _mm_srli_si128(packed, 8));
            return first + Packings.Count[high];
        });
}

// Being compiled for SSSE3 says nothing about the processor the program runs on, so this has to be
// true before DecodeSimpleShuffle is called.
bool HasShuffle() {
    return __builtin_cpu_supports("ssse3");
}

} // namespace utf8::sixteen

#else

namespace utf8::sixteen {

// Keeps the name defined in a build without SSSE3, by way of the scalar loop.
std::int32_t DecodeSimpleShuffle(const std::uint8_t* data, std::int32_t at, std::int32_t stop,
                                 const unsigned char* toCp1251, unsigned char* out,
                                 std::int32_t& chars) {
    return DecodeSimpleScalar(data, at, stop, toCp1251, out, chars);
}

bool HasShuffle() {
    return false;
}

} // namespace utf8::sixteen

#endif
