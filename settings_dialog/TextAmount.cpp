/*
 * Fills the three boxes of the text-amount page and reads back what is typed into them. The box
 * builders turn a limit into shown text plus a list headed by the no-limit entry; ValueOfText goes
 * the other way, so both sides must be given the same wording for that entry.
 */
#include "settings_dialog/TextAmount.h"

#include <charconv>

namespace textamount {

namespace {

void addRange(std::vector<std::string>& items, int from, int to) {
    for (int i = from; i <= to; ++i)
        items.push_back(std::to_string(i));
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

BoxContent LinesBox(int linesT, int linesFit, const std::string& linesAuto) {
    BoxContent box;
    box.text = linesT > linesFit || linesT >= kNoLimit ? linesAuto : std::to_string(linesT);
    box.items.push_back(linesAuto);
    addRange(box.items, 1, linesFit);
    return box;
}

BoxContent WordsBox(int wordsT, const std::string& wordsAuto) {
    BoxContent box;
    box.text = wordsT < kNoLimit ? std::to_string(wordsT) : wordsAuto;
    box.items.push_back(wordsAuto);
    addRange(box.items, 1, kNoLimit);
    return box;
}

BoxContent CharsBox(int simvolT, const std::string& charsAuto) {
    BoxContent box;
    box.text = simvolT < kNoLimit ? std::to_string(simvolT) : charsAuto;
    box.items.push_back(charsAuto);
    addRange(box.items, 11, kNoLimit);
    return box;
}

std::optional<int> ValueOfText(const std::string& text, const std::string& autoText) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    // from_chars rejects a leading plus, so it is dropped here: " +12 " gives 12.
    if (first != last && *first == '+') ++first;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // Trailing text as in "12a" leaves ptr short of last and an overflowing number sets ec, so
    // both fall through to the comparison below. No upper bound applies: 5000 is returned as 5000.
    if (first != last && ec == std::errc() && ptr == last) {
        if (value > 0) return value;
        return std::nullopt;
    }
    if (text == autoText) return kNoLimit;
    return std::nullopt;
}

} // namespace textamount
