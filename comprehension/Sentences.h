#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Sentences of Windows-1251 text by the Unicode sentence rules (the toolkit's boundary
// finder), with the Russian cases they get wrong put right:
// - a point after an abbreviation («т. е.», «г.», «им.», «ул.» …) or an initial
//   («А. С. Пушкин») ends no sentence;
// - what follows a dash or a closing quote in small letters goes on the same sentence
//   («— Идём! — сказал он.», «Он молчал... и вдруг»);
// - an ellipsis, as three points or as the one character «…», ends a sentence before a
//   capital letter;
// - a single line end before a small letter is a wrapped line, not a paragraph's end; any
//   other line end ends the sentence (headings, paragraphs without a final point).
namespace comprehension {

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const Span&) const = default;
};

// The sentences of text in order, each without the spaces around it.
std::vector<Span> FindSentences(std::string_view text);

// The number of words (Letters.h) in text.
int CountWords(std::string_view text);

} // namespace comprehension
