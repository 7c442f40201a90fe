#include "comprehension/Letters.h"

#include "platform/Cp1251.h"

#include <QChar>
#include <array>

namespace comprehension {

namespace {

enum : unsigned char { Letter = 1, Upper = 2, Lower = 4, Digit = 8, Space = 16 };

// Classes and lower case of every 1251 byte, taken from the toolkit's Unicode tables once.
struct Table {
    std::array<unsigned char, 256> kind{};
    std::array<unsigned char, 256> lower{};
    Table() {
        for (int b = 0; b < 256; ++b) {
            const QChar ch(cp1251::toUnicode(static_cast<unsigned char>(b)));
            unsigned char k = 0;
            if (ch.isLetter()) k |= Letter;
            if (ch.isUpper()) k |= Upper;
            if (ch.isLower()) k |= Lower;
            if (b >= '0' && b <= '9') k |= Digit;
            if (b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\f' || b == '\v' ||
                b == 0xA0)
                k |= Space;
            kind[b] = k;
            const char low = cp1251::fromUnicode(ch.toLower().unicode());
            lower[b] = (k & Upper) && low != '?' ? static_cast<unsigned char>(low)
                                                 : static_cast<unsigned char>(b);
        }
    }
};

const Table& table() {
    static const Table t;
    return t;
}

} // namespace

bool IsLetter(unsigned char c) {
    return table().kind[c] & Letter;
}
bool IsUpper(unsigned char c) {
    return table().kind[c] & Upper;
}
bool IsLower(unsigned char c) {
    return table().kind[c] & Lower;
}
bool IsSpace(unsigned char c) {
    return table().kind[c] & Space;
}
bool IsWordChar(unsigned char c) {
    return table().kind[c] & (Letter | Digit);
}
unsigned char ToLower(unsigned char c) {
    return table().lower[c];
}

std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(ToLower(static_cast<unsigned char>(c)));
    return out;
}

bool AllLetters(std::string_view word) {
    for (const char c : word)
        if (!IsLetter(static_cast<unsigned char>(c))) return false;
    return !word.empty();
}

} // namespace comprehension
