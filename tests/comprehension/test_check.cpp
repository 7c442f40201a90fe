#include "comprehension/Check.h"
#include "comprehension/Letters.h"
#include "comprehension/Sentences.h"
#include "platform/Cp1251.h"
#include "tests/comprehension/Prose.h"

#include <QString>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace comprehension;

namespace {

std::string Cp(const std::string& utf8) {
    return cp1251::fromQString(QString::fromUtf8(utf8.c_str()));
}
std::string Utf8(std::string_view cp) {
    return cp1251::toQString(cp).toStdString();
}

// The sentences of text as items show them: runs of spaces made one space.
std::set<std::string> ShownSentences(const std::string& text) {
    std::set<std::string> out;
    for (const Span& s : FindSentences(text))
        out.insert(cp1251::fromQString(
            cp1251::toQString(std::string_view(text).substr(s.begin, s.end - s.begin))
                .simplified()));
    return out;
}

std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> out;
    ForEachWord(text,
                [&](Word w) { out.push_back(Lowered(text.substr(w.begin, w.end - w.begin))); });
    return out;
}

// Everything an item promises, whatever the text it came from.
void ExpectSound(const Item& item, const std::string& stretch, const std::string& unread) {
    const std::set<std::string> read = ShownSentences(stretch);
    const std::set<std::string> notRead = ShownSentences(unread);
    ASSERT_GE(item.answer, 0);
    ASSERT_LT(item.answer, static_cast<int>(item.choices.size()));
    if (item.kind == ItemKind::Recognition) {
        ASSERT_EQ(item.choices, (std::vector<std::string>{Cp("Да"), Cp("Нет")}));
        const int words = CountWords(item.prompt);
        EXPECT_GE(words, MinSentenceWords);
        EXPECT_LE(words, MaxSentenceWords);
        if (item.answer == 0)
            EXPECT_TRUE(read.count(item.prompt)) << Utf8(item.prompt);
        else
            EXPECT_TRUE(notRead.count(item.prompt) && !read.count(item.prompt))
                << Utf8(item.prompt);
        return;
    }
    ASSERT_EQ(item.choices.size(), 4u);
    const std::string& answer = item.choices[static_cast<std::size_t>(item.answer)];
    const std::size_t blank = item.prompt.find(Blank);
    ASSERT_NE(blank, std::string::npos);
    EXPECT_EQ(item.prompt.find(Blank, blank + 1), std::string::npos);
    EXPECT_GT(blank, 0u) << "the first word is never blanked";
    std::string whole = item.prompt;
    whole.replace(blank, Blank.size(), answer);
    EXPECT_TRUE(read.count(whole)) << Utf8(whole);
    const int words = CountWords(whole);
    EXPECT_GE(words, MinSentenceWords);
    EXPECT_LE(words, MaxSentenceWords);
    EXPECT_GE(answer.size(), static_cast<std::size_t>(MinClozeLetters));
    EXPECT_FALSE(IsFunctionWord(Lowered(answer))) << Utf8(answer);
    const std::vector<std::string> inSentence = WordsOf(whole);
    const std::vector<std::string> inDocument = WordsOf(stretch + " " + unread);
    std::set<std::string> distinct;
    for (std::size_t i = 0; i < item.choices.size(); ++i) {
        const std::string low = Lowered(item.choices[i]);
        EXPECT_TRUE(distinct.insert(low).second) << "choices equal ignoring case";
        EXPECT_EQ(low.substr(low.size() - 2), Lowered(answer).substr(answer.size() - 2));
        const long diff = static_cast<long>(low.size()) - static_cast<long>(answer.size());
        EXPECT_LE(std::abs(diff), 2) << Utf8(low);
        if (static_cast<int>(i) == item.answer) continue;
        EXPECT_EQ(std::count(inSentence.begin(), inSentence.end(), low), 0) << Utf8(low);
        EXPECT_NE(std::count(inDocument.begin(), inDocument.end(), low), 0) << Utf8(low);
    }
}

} // namespace

TEST(Check, FromTheFixtureThreeClozeAndTwoRecognitionItemsEachKept) {
    const std::string stretch = Cp(prose::Read), unread = Cp(prose::Unread);
    for (std::uint64_t seed : {1ull, 2ull, 1734500000000ull, 0xFFFFFFFFFFFFFFFFull}) {
        const std::vector<Item> items = MakeCheck(stretch, unread, seed);
        ASSERT_EQ(items.size(), 5u) << seed;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(items[static_cast<std::size_t>(i)].kind, ItemKind::Cloze);
        EXPECT_EQ(items[3].kind, ItemKind::Recognition);
        EXPECT_EQ(items[4].kind, ItemKind::Recognition);
        // One recognition item of each answer when there is an unread part.
        EXPECT_NE(items[3].answer, items[4].answer);
        std::set<std::string> prompts;
        for (const Item& item : items) {
            ExpectSound(item, stretch, unread);
            EXPECT_TRUE(prompts.insert(item.prompt).second) << "a sentence used twice";
        }
    }
}

TEST(Check, TheSeedRepeatsTheItemsAndOtherSeedsVaryThem) {
    const std::string stretch = Cp(prose::Read), unread = Cp(prose::Unread);
    const std::vector<Item> first = MakeCheck(stretch, unread, 42);
    EXPECT_EQ(MakeCheck(stretch, unread, 42), first);
    std::set<std::string> prompts;
    std::set<int> unreadAt;
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        const std::vector<Item> items = MakeCheck(stretch, unread, seed);
        ASSERT_EQ(items.size(), 5u);
        prompts.insert(items[0].prompt);
        unreadAt.insert(items[3].answer);
    }
    EXPECT_GT(prompts.size(), 3u);
    EXPECT_EQ(unreadAt.size(), 2u) << "the unread sentence comes first or second";
}

TEST(Check, ALongStretchGivesSoundItemsFromAllOverIt) {
    // The fixture many times over, each copy with a numbered chapter, past the window the
    // sentences are looked for in.
    std::string stretch;
    for (int i = 0; i < 200; ++i)
        stretch += Cp(prose::Read);
    const std::string unread = Cp(prose::Unread);
    std::set<std::string> prompts;
    for (std::uint64_t seed = 100; seed < 110; ++seed) {
        const std::vector<Item> items = MakeCheck(stretch, unread, seed);
        ASSERT_EQ(items.size(), 5u);
        for (const Item& item : items)
            ExpectSound(item, Cp(prose::Read), unread);
        EXPECT_EQ(MakeCheck(stretch, unread, seed), items);
    }
}

TEST(Check, FewerUsableSentencesGiveFewerItemsAndUnderTwoNone) {
    const std::string unread = Cp(prose::Unread);
    // Each sentence's words ending in «-ал» have three of their kind in the other only.
    const std::string first =
        Cp("Утром мальчик читал, рисовал и мечтал, а сестра рядом тихо вязала тёплый шарф.");
    const std::string second =
        Cp("Вечером он писал письмо, играл на скрипке и громко напевал старую песню.");
    struct Case {
        const char* what;
        std::string stretch;
        std::string unread;
        std::size_t items;
    } cases[] = {
        {"nothing", "", "", 0},
        {"no usable sentence", Cp("Шёл дождь. Было темно. Кто там?"), unread, 0},
        {"only an unread sentence", Cp("Шёл дождь."), unread, 0},
        // A cloze item with its choices from the unread part, and that part's sentence.
        {"one sentence", first, second, 2},
        // Its choices are all in the sentence itself; no sentence of the stretch to spare.
        {"one sentence, nothing unread", first, "", 0},
        // One sentence for a cloze item, one for recognition, and the unread one.
        {"two sentences", first + " " + second, unread, 3},
        {"two sentences, nothing unread", first + " " + second, "", 2},
        // A sentence already showing the blank's underscores gives no cloze item.
        {"sentences holding underscores",
         Cp("Утром мальчик читал, _____ и мечтал, а сестра "
            "рядом тихо вязала тёплый шарф. ") +
             second,
         "", 0},
        // The only words of the same ending are met with capitals (names, as far as the
        // check can tell): no choices, so only the recognition item, so no check.
        {"choices only with capitals", first,
         Cp("Вечером Писал, Играл и Напевал пели старую песню у костра вместе."), 0},
        // The unread part repeats a read sentence, spaced otherwise: it is not offered as
        // unread.
        {"unread part repeats the stretch", first + " " + second,
         Cp("Вечером  он писал письмо, играл на скрипке\nи громко напевал старую песню."), 2},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed : {7ull, 8ull, 9ull}) {
            const std::vector<Item> items = MakeCheck(c.stretch, c.unread, seed);
            EXPECT_EQ(items.size(), c.items) << c.what << " " << seed;
            for (const Item& item : items)
                ExpectSound(item, c.stretch, c.unread);
        }
    }
}

TEST(Check, NoWordWithThreeChoicesMakesNoClozeItem) {
    // Words with endings no other word of the document shares.
    const std::string stretch = Cp("Огромный бегемот медленно жевал сочную траву возле "
                                   "тихого болотца. Маленький крокодил лениво грелся на "
                                   "тёплом песчаном берегу реки.");
    // Two usable sentences: without a cloze item only one recognition item, so no check.
    EXPECT_TRUE(MakeCheck(stretch, "", 3).empty());
    EXPECT_EQ(MakeCheck(stretch, Cp(prose::Unread), 3).size(), 2u);
}
