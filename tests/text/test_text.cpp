/*
 * Checks the string table behind Rus(): entries by index, named fields against those entries, and
 * how certain texts begin, end and join. Expected texts are UTF-8 literals while the table holds
 * 1251, so texts pass through utf8() before they are compared; sizes and offsets taken on the
 * table count one byte per character.
 */
#include "platform/Cp1251.h"
#include "text/Text.h"

#include <gtest/gtest.h>

namespace {
std::string utf8(const std::string& cp) {
    return cp1251::toQString(cp).toStdString();
}
} // namespace

TEST(StringTable, HoldsTheTextsIn1251) {
    struct Case {
        int index;
        const char* expected;
    } cases[] = {
        {0, "Файл "},
        {1, " байт"},
        {2, "Прочитано "},
        {3, "слов="},
        {4, "страниц"},
        {5, "слов/мин"},
        {6, "букв/мин"},
        {9, "&Старт"},
        {10, "&Стоп"},
        {16, "Включить звук"},
        {17, "Выключить звук"},
        {18, "Сколь влезет"},
        {19, "Как получится"},
        {20, "По максимуму"},
        {25, "Не удалось прочесть данные из буфера обмена"},
        {26, "Ворналет  ... Чтение  из буфера... Ждите.... // Vornalet //"},
        {27, "Ворналет \"Данные из буфера обмена\" // Vornalet //"},
        {28, "Файл не создан. Возможно, файл с указанным именем: \" "},
        {29, "\" существует или запрещена запись в указанный каталог."},
        {31, "Невозможно сохранить настройки программы в реестре."},
        {34, "Очистить настроечный файл"},
        {35, "Очистить раздел реестра"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(Rus().Entry(c.index)), c.expected) << c.index;

    // One byte per character: the table really is 1251, not UTF-8.
    EXPECT_EQ(Rus().FileLabel.size(), 5u);
    EXPECT_EQ(Rus().FileLabel, Rus().Entry(0));
    EXPECT_EQ(Rus().ClearRegCaption, Rus().Entry(35));
    // Also covers the indices the case list skips, such as 7 and 8.
    for (int i = 0; i < text::kCount; ++i)
        EXPECT_FALSE(Rus().Entry(i).empty()) << i;
}

TEST(StringTable, RegistryQuestionIsTheIniMessageFollowedDirectlyByTheQuestion) {
    const std::string& ini = Rus().MsgIniImpossible;
    const std::string& ask = Rus().MsgIniAskRegistry;
    // Must stop the test on failure, because substr throws when its start lies beyond the end.
    ASSERT_GT(ask.size(), ini.size());
    EXPECT_EQ(ask.substr(0, ini.size()), ini);
    // The 39 bytes are two newlines, 35 characters of question and two newlines.
    EXPECT_EQ(utf8(ask.substr(ini.size(), 39)), "\n\nИспользовать для сохранения реестр?\n\n");
    EXPECT_EQ(utf8(ini).back(), '.');
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(utf8(Rus().MsgCannotSave).rfind("      Невозможно сохранение настроек.\n\n", 0), 0u);
}

TEST(StringTable, StatusFragmentsCarryOnlyTheirOwnSpaces) {
    EXPECT_EQ(Rus().ReadLabel.back(), ' ');
    for (int i = 3; i <= 6; ++i)
        EXPECT_EQ(Rus().Entry(i).find(' '), std::string::npos) << i;
}
