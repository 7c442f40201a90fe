/*
 * Checks the conversion between Windows-1251 bytes and Unicode both ways, first for chosen
 * characters one at a time, then for whole strings.
 */
#include "platform/Cp1251.h"

#include <gtest/gtest.h>

TEST(Cp1251, MapsCyrillicAndPunctuationBothWays) {
    struct Case {
        unsigned char byte;
        char16_t unicode;
    } cases[] = {
        {'A', u'A'},  {0xC0, u'А'},      {0xFF, u'я'},      {0xA8, u'Ё'},      {0xB8, u'ё'},
        {0xB9, u'№'}, {0x96, u'\u2013'}, {0x88, u'\u20AC'}, {0xA0, u'\u00A0'}, {0x98, u'\u0098'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp1251::toUnicode(c.byte), c.unicode) << int(c.byte);
        EXPECT_EQ(static_cast<unsigned char>(cp1251::fromUnicode(c.unicode)), c.byte);
    }
}

TEST(Cp1251, EveryByteRoundTripsAndForeignCharactersBecomeQuestionMarks) {
    std::string all;
    // The counter is an int because an unsigned char would wrap before reaching 256.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(cp1251::fromQString(cp1251::toQString(all)), all);
    // Ж is U+0416, six past А at 0xC0, hence 0xC6.
    EXPECT_EQ(cp1251::fromQString(QString::fromUtf8("中Жλ")), std::string("?\xC6?"));
}
