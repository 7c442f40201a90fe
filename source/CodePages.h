#pragma once

#include <array>
#include <cstddef>

// The Cyrillic encodings a document may be in, and their conversion to Windows-1251, the
// system's own text encoding.
namespace codepages {

// Encoding numbers, as stored with the recent documents.
inline constexpr int Detect = 0;
inline constexpr int Windows1251 = 1251;
inline constexpr int Dos866 = 866;
inline constexpr int Koi8R = 8;
inline constexpr int Iso8859_5 = 8859;
inline constexpr int Mac = 10;
inline constexpr int Amiga = 9;
inline constexpr int Utf16 = 64000;
inline constexpr int Utf8 = 65001;

// Every encoding a document can be read in, in the order of the encoding menu.
inline constexpr std::array<int, 8> AllEncodings = {Windows1251, Dos866, Koi8R, Iso8859_5,
                                                    Mac,         Amiga,  Utf16, Utf8};

bool IsKnownEncoding(int number);

// True for the five encodings read through a 256-byte table.
bool IsTableEncoding(int number);

using ByteTable = std::array<unsigned char, 256>;

// The translation table of an 8-bit encoding: 0x00-0x7F map to themselves, bytes without a
// Windows-1251 counterpart become spaces. Any number other than the five table encodings
// gives the identity table.
ByteTable BuildTable(int number);

// One UTF-16 code unit as a Windows-1251 byte; code points without one become a space.
unsigned char Utf16ToCp1251(char16_t unit);

// How detection treats UTF-8: not at all (text that is Windows-1251 by construction), over a
// sample that is the whole document, or over a sample the document goes on after (a sequence
// cut by the sample's end is then allowed).
enum class Utf8Test { Skip, WholeDocument, DocumentGoesOn };

// The encoding of a document chosen from its first block (at most 4096 bytes): UTF-16 when
// most odd bytes say so, then UTF-8 (see utf8::LooksLikeUtf8), then the 8-bit counters. An
// empty sample gives Windows-1251; so does plain ASCII.
int DetectEncoding(const unsigned char* sample, std::size_t length,
                   Utf8Test utf8Test = Utf8Test::WholeDocument);

} // namespace codepages
