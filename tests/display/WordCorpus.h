/*
 * Builds a repeatable list of 1251 words for comparing ways of measuring text. A small generator
 * with a fixed seed picks each word's length, kind and characters from four alphabets, and a few
 * fixed words are added at the end. Each draw advances the same state, so adding or moving one
 * changes the words after it.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wordcorpus {

// Words as documents hold them: mostly Russian, some English, numbers and punctuation
// glued to words, mixed-script words, ligature letters, and characters shaping treats by
// context (soft hyphen, no-break space, the unassigned 0x98, control characters).
inline std::vector<std::string> Corpus() {
    const std::string cyrillic = "\xE0\xE1\xE2\xE3\xE4\xE5\xB8\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE"
                                 "\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE"
                                 "\xFF\xC0\xC1\xC2\xC3\xC4\xC5\xA8\xC6\xC7\xC8\xCA\xCB\xCC\xCD\xCE"
                                 "\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xDD\xDE\xDF\x80\x81\x8A"
                                 "\x8C\x8D\x8E\x8F\x90\x9A\x9C\x9D\x9E\x9F\xA1\xA2\xA3\xA5\xAA\xAF"
                                 "\xB2\xB3\xB4\xBA\xBF\xBC\xBD\xBE";
    const std::string latin = "abcdefghijklmnopqrstuvwxyzAVTWYLPFfffiflffl";
    const std::string common = ".,;:!?-()\"'0123456789\x85\x96\x97\xAB\xBB\x84\x93\x94\xB9\x88"
                               "\x89\x8B\x9B\x91\x92\x95\x99\xA6\xA7\xA9\xAE\xB0\xB1\xB5\xB6\xB7";
    const std::string context = "\xAD\xA0\x98\x01\x7F";
    std::vector<std::string> words;
    std::uint32_t x = 2024;
    auto next = [&x](unsigned n) {
        // Unsigned arithmetic wraps at 32 bits by design. The low eight bits are dropped because
        // in such a generator they repeat with short periods. `n` must not be 0.
        x = x * 1664525 + 1013904223;
        return (x >> 8) % n;
    };
    auto pick = [&](const std::string& from) {
        return from[next(static_cast<unsigned>(from.size()))];
    };
    for (int i = 0; i < 6000; ++i) {
        const unsigned length = 1 + next(12);
        // Out of 20 kinds, 0 to 11 are Cyrillic, 12 to 15 Latin, 16 and 17 mix both letter by
        // letter, and 18 and 19 are mostly digits and punctuation.
        const unsigned kind = next(20);
        std::string w;
        if (kind < 2) w.push_back(pick(common));
        for (unsigned k = 0; k < length; ++k) {
            if (kind < 12)
                w.push_back(pick(cyrillic));
            else if (kind < 16)
                w.push_back(pick(latin));
            else if (kind < 18)
                w.push_back(pick(next(2) ? latin : cyrillic));
            else
                w.push_back(pick(next(3) ? common : (next(2) ? cyrillic : latin)));
        }
        if (kind % 3 == 0) w.push_back(pick(common));
        // The position is drawn from 0 to size - 1, so the context character lands before some
        // character and never at the very end.
        if (kind == 19) w.insert(w.begin() + next(static_cast<unsigned>(w.size())), pick(context));
        words.push_back(std::move(w));
    }
    // These are present whatever the generator yields, and bring the list to 6009 words.
    for (const char* fixed : {"office", "fluffier", "\xEF\xEE\xE4\xAD\xF5\xEE\xE4", "1,5", "AV",
                              "\xC3\xEE\xE4", "\"\xC4\xE0\"", "x", "\xE0"})
        words.emplace_back(fixed);
    return words;
}

} // namespace wordcorpus
