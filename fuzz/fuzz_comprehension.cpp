// Arbitrary bytes as the stretch a run read and the part not yet read, with an arbitrary
// seed. A check is either empty or holds items that keep every promise of their kind: cloze
// items blank one lowercase content word of a sentence of 8 to 40 words and offer it with
// three distinct words of the same ending and similar length from neither the sentence;
// recognition items show a sentence of the stretch (answer «Да») or of the unread part only
// (answer «Нет»). The same seed makes the same check.
#include "comprehension/Check.h"
#include "comprehension/Letters.h"
#include "comprehension/Sentences.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace comprehension;

// The text as items show it: runs of spaces and control bytes one space, none at the ends.
std::string Shown(std::string_view text) {
    std::string out;
    bool space = false;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || IsSpace(c)) {
            space = true;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        out += ch;
        space = false;
    }
    return out;
}

std::set<std::string> LoweredWords(std::string_view text) {
    std::set<std::string> out;
    ForEachWord(text, [&](Word w) { out.insert(Lowered(text.substr(w.begin, w.end - w.begin))); });
    return out;
}

bool WordCountFits(std::string_view sentence) {
    const int words = CountWords(sentence);
    return words >= MinSentenceWords && words <= MaxSentenceWords;
}

void CheckCloze(const Item& item, const std::string& readShown) {
    Check(item.choices.size() == 4);
    Check(item.answer >= 0 && item.answer < 4);
    const std::string& answer = item.choices[static_cast<std::size_t>(item.answer)];
    Check(answer.size() >= static_cast<std::size_t>(MinClozeLetters) && AllLetters(answer));
    Check(IsLower(static_cast<unsigned char>(answer[0])));
    Check(!IsFunctionWord(Lowered(answer)));
    const std::size_t blank = item.prompt.find(Blank);
    Check(blank != std::string::npos && blank > 0);
    Check(item.prompt.find(Blank, blank + 1) == std::string::npos);
    std::string whole = item.prompt;
    whole.replace(blank, Blank.size(), answer);
    Check(WordCountFits(whole));
    Check(readShown.find(whole) != std::string::npos);
    const std::set<std::string> inSentence = LoweredWords(whole);
    const std::string low = Lowered(answer);
    std::set<std::string> distinct;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string c = Lowered(item.choices[i]);
        Check(distinct.insert(c).second);
        Check(c.size() >= 2 && c.compare(c.size() - 2, 2, low, low.size() - 2, 2) == 0);
        Check((c.size() > low.size() ? c.size() - low.size() : low.size() - c.size()) <= 2);
        if (static_cast<int>(i) != item.answer) Check(inSentence.count(c) == 0);
    }
}

void CheckRecognition(const Item& item, const std::string& readShown,
                      const std::string& unreadShown) {
    Check(item.choices == (std::vector<std::string>{YesText(), NoText()}));
    Check(item.answer == 0 || item.answer == 1);
    Check(WordCountFits(item.prompt));
    if (item.answer == 0) {
        Check(readShown.find(item.prompt) != std::string::npos);
    } else {
        Check(unreadShown.find(item.prompt) != std::string::npos);
        Check(readShown.find(item.prompt) == std::string::npos);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 10) return 0;
    std::uint64_t seed;
    std::memcpy(&seed, data, sizeof seed);
    // The stretch is the bytes up to a split the ninth byte chooses, repeated when its high
    // bit says so (to pass the windows sentences are looked for in); the rest is unread.
    const std::size_t body = size - 9;
    const std::size_t split = body * (data[8] & 0x7F) / 127;
    const unsigned repeat = data[8] & 0x80 ? 40 : 1;
    std::string stretch;
    for (unsigned k = 0; k < repeat; ++k)
        stretch.append(reinterpret_cast<const char*>(data) + 9, split);
    const std::string unread(reinterpret_cast<const char*>(data) + 9 + split, body - split);

    const std::vector<Item> items = MakeCheck(stretch, unread, seed);
    if (items.empty()) return 0;
    Check(items.size() >= static_cast<std::size_t>(MinItems) &&
          items.size() <= static_cast<std::size_t>(MaxCloze + MaxRecognition));
    const std::string readShown = Shown(stretch), unreadShown = Shown(unread);
    int cloze = 0, recognition = 0;
    for (const Item& item : items) {
        if (item.kind == ItemKind::Cloze) {
            Check(recognition == 0); // cloze items come first
            ++cloze;
            CheckCloze(item, readShown);
        } else {
            ++recognition;
            CheckRecognition(item, readShown, unreadShown);
        }
    }
    Check(cloze <= MaxCloze && recognition <= MaxRecognition);
    Check(MakeCheck(stretch, unread, seed) == items);
    return 0;
}
