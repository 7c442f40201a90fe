#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Letters and words of Windows-1251 text, the encoding the program holds text in.
namespace comprehension {

bool IsLetter(unsigned char c);
bool IsUpper(unsigned char c);
bool IsLower(unsigned char c);
unsigned char ToLower(unsigned char c);
std::string Lowered(std::string_view text);
// Spaces, tabs, line ends and the no-break space.
bool IsSpace(unsigned char c);

// A word: a run of letters and digits, with a hyphen between two letters kept inside
// ("кто-то"). Offsets into the text it came from.
struct Word {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Calls f(Word) for each word of text, in order.
template <typename F>
void ForEachWord(std::string_view text, F&& f);

bool IsWordChar(unsigned char c);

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
