/*
 * Fills the table that the inline letter tests look bytes up in, one entry per Windows-1251 byte,
 * and offers two helpers on whole strings built on it.
 */
#include "comprehension/Letters.h"

#include "platform/Cp1251.h"

#include <QChar>

namespace comprehension {

LetterTable::LetterTable() {
    for (int b = 0; b < 256; ++b) {
        const QChar ch(cp1251::toUnicode(static_cast<unsigned char>(b)));
        unsigned char k = 0;
        if (ch.isLetter()) k |= Letter;
        if (ch.isUpper()) k |= Upper;
        if (ch.isLower()) k |= Lower;
        if (b >= '0' && b <= '9') k |= Digit;
        if (b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\f' || b == '\v' || b == 0xA0)
            k |= Space;
        kind[b] = k;
        // Only capitals are mapped; every other byte is its own small letter, as is a capital
        // whose small form comes back as «?».
        const char low = cp1251::fromUnicode(ch.toLower().unicode());
        lower[b] = (k & Upper) && low != '?' ? static_cast<unsigned char>(low)
                                             : static_cast<unsigned char>(b);
    }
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
    // An empty word does not count as all letters, though the loop finds nothing against it.
    return !word.empty();
}

} // namespace comprehension
