#include "comprehension/Check.h"

#include "comprehension/Letters.h"
#include "comprehension/Sentences.h"
#include "platform/Cp1251.h"

#include <QString>
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <unordered_set>

namespace comprehension {

namespace {

std::string Cp(const char* utf8) {
    return cp1251::fromQString(QString::fromUtf8(utf8));
}

// splitmix64: the same numbers from the same seed on every platform and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1; n > 0.
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
    template <typename T>
    void Shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[Below(i)]);
    }

private:
    std::uint64_t state;
};

// Sentences are found in windows of this many bytes; a text that fits one is read whole.
constexpr std::size_t WindowBytes = 4096;
constexpr int StretchWindows = 3;
constexpr int UnreadWindows = 2;
// Choices are looked for in this much of the stretch (all of it when shorter, else slices of
// it at drawn places) and of the start of the unread part.
constexpr std::size_t StretchVocabularyBytes = 64 * 1024;
constexpr int VocabularySlices = 8;
constexpr std::size_t UnreadVocabularyBytes = 32 * 1024;
// Distinct words kept per two-letter ending, in the order they are met.
constexpr std::size_t WordsPerEnding = 256;
// A choice is at most this many letters longer or shorter than the answer.
constexpr std::size_t LengthSlack = 2;

bool Usable(std::string_view sentence) {
    const int words = CountWords(sentence);
    return words >= MinSentenceWords && words <= MaxSentenceWords;
}

// The usable sentences of text, in order, found in windows at places drawn from rng. Only
// sentences wholly inside a window count (at a window's cut edge the finder sees a part).
std::vector<Span> SampleSentences(std::string_view text, Random& rng, int windows) {
    std::set<std::size_t> seen;
    std::vector<Span> found;
    const int rounds = text.size() <= WindowBytes ? 1 : windows;
    for (int r = 0; r < rounds; ++r) {
        std::size_t from = 0, to = text.size();
        if (text.size() > WindowBytes) {
            const std::size_t at = rng.Below(text.size());
            from = at > WindowBytes / 2 ? at - WindowBytes / 2 : 0;
            from = std::min(from, text.size() - WindowBytes);
            to = from + WindowBytes;
        }
        const std::vector<Span> spans = FindSentences(text.substr(from, to - from));
        for (std::size_t i = 0; i < spans.size(); ++i) {
            if (i == 0 && from > 0) continue;
            if (i + 1 == spans.size() && to < text.size()) continue;
            const Span s{from + spans[i].begin, from + spans[i].end};
            if (!seen.insert(s.begin).second) continue;
            if (Usable(text.substr(s.begin, s.end - s.begin))) found.push_back(s);
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Span& a, const Span& b) { return a.begin < b.begin; });
    return found;
}

bool IsBlank(unsigned char c) {
    return c < 0x20 || IsSpace(c);
}

// The sentence as an item shows it: runs of spaces, line ends and other control bytes made
// one space, none at either end, and the bytes [cutFrom, cutTo) replaced by Blank.
std::string Shown(std::string_view sentence, std::size_t cutFrom = std::string_view::npos,
                  std::size_t cutTo = std::string_view::npos) {
    std::string out;
    out.reserve(sentence.size());
    bool space = false;
    for (std::size_t i = 0; i < sentence.size(); ++i) {
        if (i == cutFrom) {
            if (space && !out.empty()) out += ' ';
            out += Blank;
            i = cutTo - 1;
            space = false;
            continue;
        }
        const auto c = static_cast<unsigned char>(sentence[i]);
        if (IsBlank(c)) {
            space = true;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        out += static_cast<char>(c);
        space = false;
    }
    return out;
}

// Whether text holds shown (as Shown makes it) with any run of blanks for each space.
bool HoldsShown(std::string_view text, std::string_view shown) {
    if (shown.empty()) return true;
    const std::string_view first = shown.substr(0, shown.find(' '));
    for (std::size_t at = text.find(first); at != std::string_view::npos;
         at = text.find(first, at + 1)) {
        std::size_t j = at;
        std::size_t i = 0;
        for (; i < shown.size(); ++i) {
            if (shown[i] == ' ') {
                if (j == text.size() || !IsBlank(static_cast<unsigned char>(text[j]))) break;
                while (j < text.size() && IsBlank(static_cast<unsigned char>(text[j])))
                    ++j;
            } else {
                if (j == text.size() || text[j] != shown[i]) break;
                ++j;
            }
        }
        if (i == shown.size()) return true;
    }
    return false;
}

// A two-letter ending as a table index.
unsigned Ending(std::string_view lowered) {
    return static_cast<unsigned char>(lowered[lowered.size() - 2]) << 8 |
           static_cast<unsigned char>(lowered[lowered.size() - 1]);
}

struct Candidate {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The words of a sentence that may be blanked: not the first, only letters, at least
// MinClozeLetters of them, starting with a small letter (a capital would give a name away),
// no function word, and met only once in the sentence.
std::vector<Candidate> Blankable(std::string_view sentence) {
    std::vector<Word> words;
    ForEachWord(sentence, [&](Word w) { words.push_back(w); });
    std::vector<Candidate> out;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view w = sentence.substr(words[i].begin, words[i].end - words[i].begin);
        if (w.size() < MinClozeLetters || !AllLetters(w)) continue;
        if (!IsLower(static_cast<unsigned char>(w[0]))) continue;
        const std::string low = Lowered(w);
        if (IsFunctionWord(low)) continue;
        int times = 0;
        for (const Word& o : words)
            if (Lowered(sentence.substr(o.begin, o.end - o.begin)) == low) ++times;
        if (times == 1) out.push_back(Candidate{words[i].begin, words[i].end});
    }
    return out;
}

// Distinct words of the document that start with a small letter, in small letters, by their
// ending; only the endings asked for are kept.
class Vocabulary {
public:
    void Want(std::string_view lowered) { wanted[Ending(lowered)] = true; }
    void Read(std::string_view text) {
        char lowered[MaxWordBytes];
        ForEachWord(text, [&](Word w) {
            const std::size_t len = w.end - w.begin;
            if (len < MinClozeLetters || len > MaxWordBytes) return;
            const unsigned e =
                static_cast<unsigned>(ToLower(static_cast<unsigned char>(text[w.end - 2]))) << 8 |
                ToLower(static_cast<unsigned char>(text[w.end - 1]));
            if (!wanted[e]) return;
            // A word met only with a capital is likely a name, which would stand out.
            if (!IsLower(static_cast<unsigned char>(text[w.begin]))) return;
            for (std::size_t i = 0; i < len; ++i) {
                const auto c = static_cast<unsigned char>(text[w.begin + i]);
                if (!IsLetter(c)) return;
                lowered[i] = static_cast<char>(ToLower(c));
            }
            std::set<std::string, std::less<>>& bucket = byEnding[e];
            const std::string_view word(lowered, len);
            if (bucket.size() < WordsPerEnding && bucket.find(word) == bucket.end())
                bucket.emplace(word);
        });
    }
    // Reads text, or when it is longer than budget, slices of it at places drawn from rng
    // (cut at spaces, so no slice makes a word of a part).
    void ReadSampled(std::string_view text, std::size_t budget, Random& rng) {
        if (text.size() <= budget) {
            Read(text);
            return;
        }
        const std::size_t slice = budget / VocabularySlices;
        for (int k = 0; k < VocabularySlices; ++k) {
            std::size_t from = rng.Below(text.size() - slice + 1), to = from + slice;
            while (from < to && from > 0 && !IsSpace(static_cast<unsigned char>(text[from - 1])))
                ++from;
            while (to > from && to < text.size() && !IsSpace(static_cast<unsigned char>(text[to])))
                --to;
            Read(text.substr(from, to - from));
        }
    }
    const std::set<std::string, std::less<>>& WithEnding(unsigned e) const {
        static const std::set<std::string, std::less<>> none;
        const auto it = byEnding.find(e);
        return it == byEnding.end() ? none : it->second;
    }

private:
    static constexpr std::size_t MaxWordBytes = 64;
    std::vector<bool> wanted = std::vector<bool>(65536, false);
    std::map<unsigned, std::set<std::string, std::less<>>> byEnding;
};

// A cloze item from the sentence, or nothing when no word of it has three choices to go with.
bool MakeCloze(std::string_view sentence, const Vocabulary& vocabulary, Random& rng, Item& item) {
    // The blank must be the only one the prompt shows.
    if (sentence.find(Blank) != std::string_view::npos) return false;
    std::vector<Candidate> candidates = Blankable(sentence);
    rng.Shuffle(candidates);
    std::unordered_set<std::string> inSentence;
    ForEachWord(sentence, [&](Word w) {
        inSentence.insert(Lowered(sentence.substr(w.begin, w.end - w.begin)));
    });
    for (const Candidate& c : candidates) {
        const std::string_view answer = sentence.substr(c.begin, c.end - c.begin);
        const std::string low = Lowered(answer);
        std::vector<std::string> others;
        for (const std::string& w : vocabulary.WithEnding(Ending(low))) {
            const std::size_t a = low.size(), b = w.size();
            if ((a > b ? a - b : b - a) > LengthSlack) continue;
            if (w == low || inSentence.count(w)) continue;
            others.push_back(w);
        }
        if (others.size() < 3) continue;
        rng.Shuffle(others);
        std::vector<std::string> choices{std::string(answer), others[0], others[1], others[2]};
        rng.Shuffle(choices);
        item.kind = ItemKind::Cloze;
        item.prompt = Shown(sentence, c.begin, c.end);
        item.answer = static_cast<int>(
            std::find(choices.begin(), choices.end(), std::string(answer)) - choices.begin());
        item.choices = std::move(choices);
        return true;
    }
    return false;
}

Item Recognition(std::string_view sentence, bool wasRead) {
    return Item{ItemKind::Recognition, Shown(sentence), {YesText(), NoText()}, wasRead ? 0 : 1};
}

} // namespace

std::string RecognitionQuestion() {
    static const std::string text = Cp("Было ли это в прочитанном?");
    return text;
}
std::string YesText() {
    static const std::string text = Cp("Да");
    return text;
}
std::string NoText() {
    static const std::string text = Cp("Нет");
    return text;
}

bool IsFunctionWord(std::string_view lowered) {
    // Words of fewer than MinClozeLetters letters are never blanked and need no entry.
    static const std::unordered_set<std::string> words = [] {
        const char* utf8[] = {
            "который",  "которая", "которое", "которые",  "которого", "которой", "котором",
            "которому", "которым", "которых", "которыми", "когда",    "тогда",   "потому",
            "поэтому",  "чтобы",   "чтоб",    "если",     "хотя",     "будто",   "словно",
            "также",    "тоже",    "только",  "даже",     "себя",     "себе",    "собой",
            "этот",     "этого",   "этой",    "этом",     "этим",     "этих",    "этому",
            "этими",    "того",    "тому",    "тот",      "всех",     "всем",    "всего",
            "всему",    "всеми",   "весь",    "свой",     "своя",     "своё",    "свое",
            "свои",     "своего",  "своей",   "своим",    "своих",    "своему",  "своими",
            "мной",     "меня",    "тебя",    "тобой",    "него",     "нему",    "ними",
            "была",     "было",    "были",    "быть",     "будет",    "будут",   "есть",
            "ведь",     "разве",   "лишь",    "нибудь",   "либо",     "между",   "через",
            "перед",    "после",   "около",   "возле",    "из-за",    "из-под",  "вокруг",
            "среди",    "сквозь",  "ради",    "против",   "кроме",    "вместо",  "вдоль",
            "мимо",     "внутри",  "затем",   "потом",    "здесь",    "туда",    "сюда",
            "куда",     "откуда",  "очень",   "более",    "менее",    "самый",   "самая",
            "самое",    "самые",   "такой",   "такая",    "такое",    "такие",   "такого",
            "какой",    "какая",   "какое",   "какие",    "какого",   "чего",    "чему",
            "кого",     "кому",    "никто",   "ничто",    "ничего",   "нечто",   "сейчас",
            "теперь",   "опять",   "снова",   "всегда",   "никогда",  "иногда",  "однако",
            "зато",     "причём",  "причем",  "притом",   "нельзя",   "можно",   "надо",
            "нужно",    "пока",    "вдруг",   "чтобы",    "ещё",      "нему",    "ними",
            "нами",     "вами",    "вас",     "нас",      "наш",      "наша",    "наше",
            "наши",     "нашего",  "нашей",   "ваш",      "ваша",     "ваше",    "ваши",
            "его",      "её",      "их",      "она",      "они",      "оно",     "мой",
            "моя",      "моё",     "мои",     "моего",    "моей",     "твой",    "твоя",
            "твоё",     "твои",    "сам",     "сама",     "само",     "сами",    "самого",
            "самой",    "один",    "одна",    "одно",     "одни",     "всё",     "все",
            "вся",      "куда-то", "где-то",  "кто-то",   "что-то",   "как-то",  "почему",
            "зачем",    "отчего",  "потому",  "именно",   "почти",    "совсем",  "уже",
            "чуть",     "может",   "будто"};
        std::unordered_set<std::string> out;
        for (const char* w : utf8)
            out.insert(Cp(w));
        return out;
    }();
    return words.count(std::string(lowered)) > 0;
}

std::vector<Item> MakeCheck(std::string_view stretch, std::string_view unread, std::uint64_t seed) {
    Random rng(seed);
    std::vector<Span> read = SampleSentences(stretch, rng, StretchWindows);
    std::vector<Span> notRead = SampleSentences(unread, rng, UnreadWindows);
    rng.Shuffle(read);
    rng.Shuffle(notRead);
    auto text = [](std::string_view of, const Span& s) {
        return of.substr(s.begin, s.end - s.begin);
    };
    // A sentence of the unread part that the stretch holds too (as shown: spaces may differ)
    // would be read after all; the first one it does not hold is the one asked about.
    const auto unreadOnly = std::find_if(notRead.begin(), notRead.end(), [&](const Span& s) {
        return !HoldsShown(stretch, Shown(text(unread, s)));
    });
    const std::size_t unreadItems = unreadOnly == notRead.end() ? 0 : 1;

    // Recognition items keep a sentence of the stretch aside when there is one to spare, so
    // the cloze items use the others.
    const std::size_t readItems =
        std::min<std::size_t>(MaxRecognition - unreadItems, read.size() > 1 ? read.size() - 1 : 0);
    const std::size_t clozeFrom = readItems;

    Vocabulary vocabulary;
    for (std::size_t i = clozeFrom; i < read.size(); ++i)
        for (const Candidate& c : Blankable(text(stretch, read[i])))
            vocabulary.Want(Lowered(stretch.substr(c.begin + read[i].begin, c.end - c.begin)));
    vocabulary.ReadSampled(stretch, StretchVocabularyBytes, rng);
    vocabulary.Read(unread.substr(0, std::min(unread.size(), UnreadVocabularyBytes)));

    std::vector<Item> items;
    for (std::size_t i = clozeFrom; i < read.size() && items.size() < MaxCloze; ++i) {
        Item item;
        if (MakeCloze(text(stretch, read[i]), vocabulary, rng, item))
            items.push_back(std::move(item));
    }
    std::vector<Item> recognition;
    for (std::size_t i = 0; i < readItems; ++i)
        recognition.push_back(Recognition(text(stretch, read[i]), true));
    if (unreadItems > 0) {
        Item notReadItem = Recognition(text(unread, *unreadOnly), false);
        recognition.insert(recognition.begin() +
                               static_cast<std::ptrdiff_t>(rng.Below(recognition.size() + 1)),
                           std::move(notReadItem));
    }
    for (Item& r : recognition)
        items.push_back(std::move(r));
    if (static_cast<int>(items.size()) < MinItems) items.clear();
    return items;
}

} // namespace comprehension
