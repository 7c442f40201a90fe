#pragma once

#include <QString>
#include <string>
#include <string_view>

// Windows-1251 is the system's own text encoding: documents are converted to it while they
// are read and the string table is held in it. Text becomes Unicode only where it is drawn
// or shown, through this one table.
namespace cp1251 {

// The Unicode character of a 1251 byte. 0x98, which 1251 leaves unassigned, maps to U+0098
// as the Windows conversion functions do.
char16_t toUnicode(unsigned char byte);

// The 1251 byte of a Unicode character, or '?' when 1251 has none.
char fromUnicode(char16_t ch);
// The same for any code point: those beyond the 16-bit range have none.
char fromCodePoint(char32_t cp);
// fromUnicode as a table of 65536 bytes, for loops that convert character by character.
const unsigned char* fromUnicodeTable();

QString toQString(std::string_view bytes);
std::string fromQString(const QString& text);

} // namespace cp1251
