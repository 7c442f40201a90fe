#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// Letters and words of Windows-1251 text, the encoding the program holds text in.
namespace comprehension {

// The class and small letter of every 1251 byte, from the toolkit's Unicode tables.
struct LetterTable {
    enum : unsigned char { Letter = 1, Upper = 2, Lower = 4, Digit = 8, Space = 16 };
    std::array<unsigned char, 256> kind{};
    std::array<unsigned char, 256> lower{};
    LetterTable();
};

inline const LetterTable& Letters() {
    static const LetterTable table;
    return table;
}

inline bool IsLetter(unsigned char c) {
    return Letters().kind[c] & LetterTable::Letter;
}
inline bool IsUpper(unsigned char c) {
    return Letters().kind[c] & LetterTable::Upper;
}
inline bool IsLower(unsigned char c) {
    return Letters().kind[c] & LetterTable::Lower;
}
// Spaces, tabs, line ends and the no-break space.
inline bool IsSpace(unsigned char c) {
    return Letters().kind[c] & LetterTable::Space;
}
inline bool IsWordChar(unsigned char c) {
    return Letters().kind[c] & (LetterTable::Letter | LetterTable::Digit);
}
inline unsigned char ToLower(unsigned char c) {
    return Letters().lower[c];
}
std::string Lowered(std::string_view text);

// A word: a run of letters and digits, with a hyphen between two letters kept inside
// ("кто-то"). Offsets into the text it came from.
struct Word {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Calls f(Word) for each word of text, in order.
template <typename F>
void ForEachWord(std::string_view text, F&& f);

template <typename F>
void ForEachWord(std::string_view text, F&& f) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        while (i < n && !IsWordChar(static_cast<unsigned char>(text[i])))
            ++i;
        if (i == n) break;
        const std::size_t begin = i;
        while (i < n) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (IsWordChar(c)) {
                ++i;
            } else if (c == '-' && i > begin && i + 1 < n &&
                       IsLetter(static_cast<unsigned char>(text[i - 1])) &&
                       IsLetter(static_cast<unsigned char>(text[i + 1]))) {
                ++i;
            } else {
                break;
            }
        }
        f(Word{begin, i});
    }
}

// Whether every byte of the word is a letter (no digits, no hyphen).
bool AllLetters(std::string_view word);

} // namespace comprehension
