/*
 * Checks how Russian text is cut into sentences and how words are counted. Test texts are written
 * in UTF-8, converted to 1251 for FindSentences and CountWords, and the spans found are cut out
 * and converted back for comparison. Short cases each pin one rule, and a longer prose fixture
 * checks the rules working together.
 */
#include "comprehension/Sentences.h"
#include "platform/Cp1251.h"
#include "tests/comprehension/Prose.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace comprehension;

namespace {

// Goes through c_str(), so a text with a zero character inside would be cut there.
std::string Cp(const std::string& utf8) {
    return cp1251::fromQString(QString::fromUtf8(utf8.c_str()));
}
std::string Utf8(std::string_view cp) {
    return cp1251::toQString(cp).toStdString();
}

std::vector<std::string> SentencesOf(const std::string& utf8) {
    const std::string text = Cp(utf8);
    std::vector<std::string> out;
    // Spans are byte offsets into the 1251 text, with `end` one past the last byte. They must be
    // applied to `text` and not to the UTF-8 argument, where Cyrillic letters take two bytes.
    for (const Span& s : FindSentences(text))
        out.push_back(Utf8(std::string_view(text).substr(s.begin, s.end - s.begin)));
    return out;
}

} // namespace

// Each case: a text and the sentences it must be cut into.
TEST(Sentences, RussianCasesTheUnicodeRulesMiss) {
    // What follows a point decides much of this. "т. д." ends a sentence before a capital but not
    // before a small letter, while "г.", "им." and initials do not end one even before a capital.
    // A single line feed joins a wrapped line when a small letter follows and separates when a
    // capital does. Closing quotes stay with the sentence they end, and a dash opening the next
    // speech goes to the next sentence. Spaces and line ends around a sentence are left out of its
    // span, those inside it are kept.
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> sentences;
    } cases[] = {
        {"plain", "Шёл дождь. Было темно! Кто там?", {"Шёл дождь.", "Было темно!", "Кто там?"}},
        {"abbreviation т. е.",
         "Он ушёл, т. е. сбежал. Все молчали.",
         {"Он ушёл, т. е. сбежал.", "Все молчали."}},
        {"и т. д. before a small letter",
         "Брали хлеб, соль и т. д. и всё несли домой.",
         {"Брали хлеб, соль и т. д. и всё несли домой."}},
        {"и т. д. at a sentence's end",
         "Брали хлеб, соль и т. д. Потом ушли.",
         {"Брали хлеб, соль и т. д.", "Потом ушли."}},
        {"г. before a name", "Он жил в г. Туле. Там тихо.", {"Он жил в г. Туле.", "Там тихо."}},
        {"им. before initials",
         "Театр им. А. С. Пушкина открыт. Вход свободный.",
         {"Театр им. А. С. Пушкина открыт.", "Вход свободный."}},
        {"initials",
         "Стихи написал А. С. Пушкин. Их знают все.",
         {"Стихи написал А. С. Пушкин.", "Их знают все."}},
        {"direct speech after a dash",
         "— Идём! — сказал он. — Пора домой.",
         {"— Идём! — сказал он.", "— Пора домой."}},
        {"question in speech",
         "— Ты придёшь? — спросила она. Он кивнул.",
         {"— Ты придёшь? — спросила она.", "Он кивнул."}},
        {"quotes",
         "«Ты придёшь?» — спросила она. «Да», — ответил он.",
         {"«Ты придёшь?» — спросила она.", "«Да», — ответил он."}},
        {"quotes closing a sentence",
         "Он сказал: «Уходим!» Все встали.",
         {"Он сказал: «Уходим!»", "Все встали."}},
        {"ellipsis before a capital",
         "Он молчал... Потом заговорил.",
         {"Он молчал...", "Потом заговорил."}},
        {"ellipsis character before a capital",
         "Он молчал… Потом заговорил.",
         {"Он молчал…", "Потом заговорил."}},
        {"ellipsis before a small letter",
         "Он молчал... и вдруг заговорил.",
         {"Он молчал... и вдруг заговорил."}},
        {"wrapped line",
         "Он шёл по длинной\nулице. Было тихо.",
         {"Он шёл по длинной\nулице.", "Было тихо."}},
        {"heading without a point", "Глава первая\n\nБыло тихо.", {"Глава первая", "Было тихо."}},
        {"paragraph without a point", "Было тихо\nВсе спали.", {"Было тихо", "Все спали."}},
        {"windows line ends", "Было тихо.\r\nВсе спали.\r\n", {"Было тихо.", "Все спали."}},
        {"empty", "", {}},
        {"only spaces", "  \n\t ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SentencesOf(c.text), c.sentences) << c.what;
}

TEST(Sentences, TheFixtureCutsWhereAReaderWould) {
    const std::vector<std::string> s = SentencesOf(prose::Read);
    // simplified() turns line breaks and runs of spaces into single spaces, so the expected
    // sentences can be written on one line however the fixture is wrapped.
    auto has = [&](const std::string& sentence) {
        for (const std::string& x : s)
            if (QString::fromStdString(x).simplified() == QString::fromStdString(sentence))
                return true;
        return false;
    };
    EXPECT_TRUE(has("Осенью 1912 г. в маленьком городе на берегу широкой реки жил старый "
                    "учитель музыки по фамилии Воронцов."));
    EXPECT_TRUE(has("Соседи считали его чудаком, т. е. человеком странным, но безобидным и "
                    "добрым."));
    // The exclamation mark is followed by a dash and a small letter, so the author's words belong
    // to the same sentence.
    EXPECT_TRUE(has("— Опять вы гуляете в такую погоду! — крикнула ему однажды молодая "
                    "булочница."));
    EXPECT_TRUE(has("Учитель часто рассказывал ему о своей молодости в консерватории им. П. И. "
                    "Чайковского, о строгих профессорах и о бесконечных репетициях перед "
                    "экзаменами."));
    EXPECT_TRUE(has("Однажды вечером в дверь кабинета постучали..."));
    EXPECT_TRUE(has("«Вы меня не узнаёте?» — тихо спросил гость, снимая промокшую шляпу."));
    EXPECT_TRUE(has("Глава первая"));
    // The lookups above would miss a wrong cut elsewhere in the fixture; the total catches it.
    EXPECT_EQ(s.size(), 16u);
}

TEST(Sentences, WordsCountLettersAndDigitsWithInnerHyphens) {
    // Кто-то, пришёл, в, 1912, г, и, всё: the inner hyphen joins one word, and the free-standing
    // dash counts for nothing.
    EXPECT_EQ(CountWords(Cp("Кто-то пришёл в 1912 г. — и всё.")), 7);
    EXPECT_EQ(CountWords(Cp(" — ... «» ")), 0);
}
