#include "source/Utf8.h"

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

std::int64_t CountChars(const std::uint8_t* data, std::size_t n, std::size_t before,
                        std::size_t after) {
    constexpr std::uint64_t HighBits = 0x8080808080808080ull;
    std::int64_t chars = 0;
    std::size_t p = static_cast<std::size_t>(CoveredFromBefore(data, n + after, before));
    while (p < n) {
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
