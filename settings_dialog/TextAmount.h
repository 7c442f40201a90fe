#pragma once

#include "store/SettingsRanges.h"

#include <optional>
#include <string>
#include <vector>

// The text-amount page: three editable boxes for lines per screen, words per line and
// characters per line. 1000 means "no limit"; the first item of each box (the string
// table's LinesAuto, WordsAuto, CharsAuto) stands for it. Texts are Windows-1251.
namespace textamount {

constexpr int kNoLimit = settingsranges::kNoLimit;

struct BoxContent {
    std::string text;
    std::vector<std::string> items;
};

// Lines: the no-limit entry when the limit does not fit (more than linesFit, or 1000 and
// more); items: the no-limit entry, then 1 .. linesFit.
BoxContent LinesBox(int linesT, int linesFit, const std::string& linesAuto);
// Words: items the no-limit entry, then 1 .. 1000.
BoxContent WordsBox(int wordsT, const std::string& wordsAuto);
// Characters: items the no-limit entry, then 11 .. 1000 (a smaller typed value is taken).
BoxContent CharsBox(int simvolT, const std::string& charsAuto);

// What leaving a box does with its text: a positive whole number is the new value, the
// no-limit entry is 1000, anything else (including 0 and negative numbers) gives nothing,
// and the box shows the current value again.
std::optional<int> ValueOfText(const std::string& text, const std::string& autoText);

} // namespace textamount
