#include "source/CodePages.h"
#include "source/Riedfilecharunit.h"
#include "tests/TestEnv.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iconv.h>
#include <string>

namespace {

const char* const Prose =
    "Осенним утром Григорий вышел из дома раньше обычного. Над рекой ещё стоял туман, и "
    "город казался пустым. Иван Петрович, старый учитель, уже ждал его у моста с удочками "
    "и термосом. Они шли молча, слушая, как под ногами шуршат жёлтые листья. \"Успеем до "
    "дождя?\" - спросил Григорий. Учитель только пожал плечами: погода в этих краях "
    "менялась быстрее, чем настроение у ребёнка. На берегу они разожгли небольшой костёр, "
    "сварили чай и долго смотрели на воду. Рыба не клевала, но никто из них не жалел о "
    "потерянном времени. Вечером, вернувшись домой, Григорий записал в дневник, что такие "
    "тихие дни запоминаются лучше громких праздников.\r\n";

// The same kind of prose without the capitals Г and И, whose ISO-8859-5 bytes (0xB3, 0xB8)
// tip the Windows-1251 and KOI8-R counters apart.
const char* const ProseWithoutGI =
    "Летом Павел уехал к бабушке в деревню. Там не было ни телефона, ни телевизора, зато "
    "был сад, речка и старая лодка. Каждое утро Павел помогал соседу чинить забор, а после "
    "обеда уходил купаться. Бабушка пекла пироги с вишней и рассказывала про войну, про "
    "деда, про то, как строили школу. Вечерами они сидели на крыльце и слушали, как в "
    "траве стрекочут кузнечики. Когда лето кончилось, Павел понял, что ни одного дня не "
    "скучал.\r\n";

std::string Iconv(const std::string& text, const char* to) {
    iconv_t cd = iconv_open(to, "UTF-8");
    std::string out(text.size() * 4, '\0');
    char* in = const_cast<char*>(text.data());
    char* op = out.data();
    size_t inLeft = text.size(), outLeft = out.size();
    const size_t r = iconv(cd, &in, &inLeft, &op, &outLeft);
    iconv_close(cd);
    EXPECT_NE(r, static_cast<size_t>(-1)) << to;
    out.resize(out.size() - outLeft);
    return out;
}

// The Amiga encoding has no iconv converter; its letters are written from the encoding's
// own layout: Б..Ч one below their 1251 bytes, Ш Щ as in 1251, Ъ after Я, Ы..Я one below.
std::string Cp1251ToAmiga(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        unsigned char a = c;
        if (c == 0xC0)
            a = 0xB8;
        else if (c == 0xE0)
            a = 0xB9;
        else if (c == 0xA8)
            a = 0xBC;
        else if (c == 0xB8)
            a = 0xBD;
        else if (c == 0xDA)
            a = 0xDF;
        else if (c == 0xFA)
            a = 0xFF;
        else if (c == 0xD8 || c == 0xD9 || c == 0xF8 || c == 0xF9)
            a = c;
        else if (c >= 0xC1)
            a = c - 1;
        out.push_back(static_cast<char>(a));
    }
    return out;
}

std::string Encode(const std::string& utf8, int number) {
    switch (number) {
    case codepages::Windows1251:
        return Iconv(utf8, "CP1251");
    case codepages::Dos866:
        return Iconv(utf8, "CP866");
    case codepages::Koi8R:
        return Iconv(utf8, "KOI8-R");
    case codepages::Iso8859_5:
        return Iconv(utf8, "ISO-8859-5");
    case codepages::Mac:
        return Iconv(utf8, "MAC-CYRILLIC");
    case codepages::Amiga:
        return Cp1251ToAmiga(Iconv(utf8, "CP1251"));
    case codepages::Utf8:
        return utf8;
    default:
        return Iconv(utf8, "UTF-16LE");
    }
}

int Detect(const std::string& bytes) {
    return codepages::DetectEncoding(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     bytes.size());
}

// What the counters decide for an ISO-8859-5 text of Russian letters: c1251 and ckoi count
// the same bytes >= 0xC0 plus И (0xB8) and Г (0xB3) respectively; c8859 counts every
// letter, so it beats both unless the text's capitals are only И or Г; the other counters
// stay below. With c1251 = ckoi the every-16th-byte check may still turn it into KOI8-R.
int ExpectedForIso(const std::string& s) {
    long long base = 0, i = 0, g = 0, letters = 0, sixteenth = 0;
    for (std::size_t k = 0; k < s.size(); ++k) {
        const unsigned char b = s[k];
        base += b >= 0xC0;
        i += b == 0xB8 || b == 0xA8;
        g += b == 0xB3 || b == 0xA3;
        letters += (b >= 0xB0 && b < 0xF0) || b == 0xA1 || b == 0xF1;
        if (k % 16 == 0) sixteenth += b >= 0xC0 && b <= 0xDF;
    }
    const long long c1251 = base + i, ckoi = base + g;
    int result = letters > std::max(c1251, ckoi) ? codepages::Iso8859_5
                 : ckoi > c1251                  ? codepages::Koi8R
                                                 : codepages::Windows1251;
    if (ckoi == c1251 && c1251 > 64 && sixteenth > ckoi / 32) result = codepages::Koi8R;
    return result;
}

} // namespace

TEST(Detection, RussianProseIsRecognisedInEveryEncoding) {
    for (int number : {codepages::Windows1251, codepages::Dos866, codepages::Koi8R, codepages::Mac,
                       codepages::Amiga, codepages::Utf16, codepages::Utf8}) {
        for (const char* text : {Prose, ProseWithoutGI})
            EXPECT_EQ(Detect(Encode(text, number)), number) << number;
    }
}

TEST(Detection, IsoProseFollowsTheCounters) {
    const std::string withG = Encode(Prose, codepages::Iso8859_5);
    const std::string withoutG = Encode(ProseWithoutGI, codepages::Iso8859_5);
    ASSERT_NE(withG.find('\xB3'), std::string::npos);
    ASSERT_EQ(withoutG.find('\xB3'), std::string::npos);
    ASSERT_EQ(withoutG.find('\xA3'), std::string::npos);
    const int expectedWithG = ExpectedForIso(withG);
    const int expectedWithoutG = ExpectedForIso(withoutG);
    EXPECT_EQ(expectedWithG, codepages::Iso8859_5);
    EXPECT_EQ(expectedWithoutG, codepages::Koi8R);
    EXPECT_EQ(Detect(withG), expectedWithG);
    EXPECT_EQ(Detect(withoutG), expectedWithoutG);
    // Cut short before the first Г, the first prose falls back to the rule's tie.
    const std::string head = withG.substr(0, withG.find('\xB3'));
    EXPECT_EQ(Detect(head), ExpectedForIso(head));
}

TEST(Detection, FallbacksAndThresholds) {
    EXPECT_EQ(Detect(""), codepages::Windows1251);
    EXPECT_EQ(Detect("Plain ASCII text, nothing else.\n"), codepages::Windows1251);
    // Capitals only: c1251 = ckoi and most sampled bytes are 0xC0-0xDF.
    std::string many;
    for (int k = 0; k < 4; ++k)
        many += Encode("ПРИВЕТ МИР КАК ДЕЛА У ВАС ВСЕ ХОРОШО ПРОСТО ОТЛИЧНО ", 1251);
    EXPECT_EQ(Detect(many), codepages::Koi8R);
    // UTF-16 wins at once only above 40 % of the sample: 10 zero odd bytes in 25.
    std::string sample(25, '\xE0');
    for (int k = 1; k <= 19; k += 2)
        sample[k] = '\0';
    EXPECT_EQ(Detect(sample), codepages::Windows1251);
    sample[21] = '\x04';
    EXPECT_EQ(Detect(sample), codepages::Utf16);
}

TEST(Detection, ReaderDecodesDetectedProseBackToWindows1251) {
    const std::string dir = testenv::freshDir("detect");
    const std::string expected = Encode(Prose, codepages::Windows1251);
    for (int number : codepages::AllEncodings) {
        if (number == codepages::Iso8859_5) continue;
        const std::string path = dir + std::to_string(number) + ".txt";
        std::ofstream(path, std::ios::binary) << Encode(Prose, number);
        TRiedFileChar reader;
        ASSERT_TRUE(reader.Open(path, codepages::Detect));
        ASSERT_EQ(reader.GetEncoding(), number);
        ASSERT_EQ(reader.CharCount(), static_cast<std::int64_t>(expected.size()));
        std::string text;
        for (std::size_t k = 0; k < expected.size(); ++k)
            text.push_back(static_cast<char>(reader.NextChar()));
        std::string shown = expected;
        if (number == codepages::Mac) // the Mac table shows Ё and ё as spaces
            for (char& c : shown)
                if (c == '\xA8' || c == '\xB8') c = ' ';
        EXPECT_EQ(text, shown) << number;
    }
}
