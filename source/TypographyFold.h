#pragma once

#include <QString>
#include <string>

// Characters of typography that Windows-1251 lacks, folded to the 1251 character that
// shows them best before the rule that turns a character without a 1251 byte into '?':
// spaces of typography (thin, narrow no-break, figure, em...) become the no-break space
// 0xA0, hyphens and the minus sign '-', and invisible marks (zero-width spaces and joiners,
// direction marks, combining accents such as the stress mark, variation selectors) the soft
// hyphen 0xAD, which the display hides. Each character stays one character, so no position
// moves; letters of other alphabets keep the '?' rule. The document reader applies the
// folds to UTF-8 documents (books included, read as their UTF-8 text) and to the clipboard.
namespace typography {

// The 1251 byte a character is folded to, or 0 when it is not folded.
unsigned char Fold(char32_t cp);

// The 1251 byte of a code point as documents show it: its own byte, its fold, or '?'.
unsigned char ToCp1251(char32_t cp);

// ToCp1251 as a table of 65536 bytes, for loops that convert character by character.
const unsigned char* FoldedCp1251Table();

// Text (the clipboard's) as 1251 bytes, one per UTF-16 unit, folded.
std::string ToCp1251(const QString& text);

} // namespace typography
