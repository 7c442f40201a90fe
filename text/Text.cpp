/*
 * Builds a single table of the program's Russian texts and gives access to it by field name or by
 * number. The first call to Rus runs makeTable, which walks two parallel arrays, one of member
 * pointers and one of UTF-8 literals, converts each literal and stores it in the field at the same
 * position. Entry uses the same member-pointer array, so a number means the same text when the
 * table is filled and when it is read.
 */
#include "text/Text.h"

#include "platform/Cp1251.h"

#include <array>

namespace {

using Member = std::string text::*;

// Position here is the entry number, so this order must match the literals in makeTable, whatever
// order the class declares its fields in. A new field needs a place here, a literal at the same
// position and a larger kCount. Too many items fail to compile, but too few leave null member
// pointers at the end, which must not be dereferenced.
constexpr std::array<Member, text::kCount> kOrder = {
    &text::FileLabel,
    &text::BytesLabel,
    &text::ReadLabel,
    &text::WordsEqLabel,
    &text::PagesLabel,
    &text::WordsPerMinLabel,
    &text::LettersPerMinLabel,
    &text::TotalLabel,
    &text::MenuFile,
    &text::MenuStart,
    &text::MenuStop,
    &text::MenuView,
    &text::MenuMode,
    &text::MenuHelp,
    &text::MenuOpen,
    &text::MenuExit,
    &text::SoundOn,
    &text::SoundOff,
    &text::LinesAuto,
    &text::WordsAuto,
    &text::CharsAuto,
    &text::MsgIniDeleting,
    &text::MsgRegDeleting,
    &text::MsgSaveOffHint,
    &text::MsgEndOfFile,
    &text::MsgClipboardFailed,
    &text::TitleClipboardReading,
    &text::TitleClipboardData,
    &text::MsgNotCreatedHead,
    &text::MsgNotCreatedTail,
    &text::MsgIniImpossible,
    &text::MsgRegImpossible,
    &text::MsgIniAskRegistry,
    &text::MsgCannotSave,
    &text::ClearIniCaption,
    &text::ClearRegCaption,
};

// Texts in source are UTF-8; the table holds them as 1251 bytes.
std::string cp(const char* utf8) {
    // The byte length changes here: "Файл " takes 9 bytes in UTF-8 and 5 in 1251.
    return cp1251::fromQString(QString::fromUtf8(utf8));
}

// Starts with two line breaks because it is appended directly to the text of entry 30.
const char* const kRegistryQuestion =
    "\n\nИспользовать для сохранения реестр?\n\nМожно отказаться от использования реестра. "
    "Настройки не будут сохраняться до разрешения записи. Для сохранения в .INI файле в "
    "свойствах ярлыка программы указать текущей папку, куда разрешена запись или разрешить "
    "запись в каталог с программой.\nСпособ сохранения настроек можно изменять в настройках "
    "программы.";

text makeTable() {
    // Adjacent literals join into one text, so the commas alone separate entries. Dropping the
    // comma after "Файл " would merge entries 0 and 1, move each later text down one number and
    // leave a null at the end, and it would still compile.
    static const std::array<const char*, text::kCount> texts = {
        "Файл ",
        " байт",
        "Прочитано ",
        "слов=",
        "страниц",
        "слов/мин",
        "букв/мин",
        ")/Всего:",
        "&Файл",
        "&Старт",
        "&Стоп",
        "&Вид",
        "&Режим",
        "&Помощь",
        "&Открыть",
        "В&ыход",
        "Включить звук",
        "Выключить звук",
        "Сколь влезет",
        "Как получится",
        "По максимуму",
        "Сейчас происходит удаление файла настройки Vornalet.ini, но если к моменту закрытия "
        "программы не будет сброшена галочка сохранения настроек на этой вкладке, все параметры "
        "будут сохраняться при выходе из программы, стертыми окажется только список открываемых "
        "ранее файлов",
        "Сейчас происходит удаление раздела реестра с настройками программы, но если к моменту "
        "закрытия программы не будет сброшена галочка сохранения настроек на этой вкладке, все "
        "параметры будут сохраняться при выходе из программы, стертыми окажется только список "
        "открываемых ранее файлов",
        "Для загрузки в следующем сеансе исходных параметров, необходимо нажать в низу вкладки "
        "кнопку 'Очистить настроечный файл', в противном случае будут загружаться параметры, с "
        "которыми была загружена программа перед снятием галочки",
        "Вы достигли конца текстового файла, и теперь произошло перемещение в начало файла, "
        "откуда и будет начато чтение",
        "Не удалось прочесть данные из буфера обмена",
        "Ворналет  ... Чтение  из буфера... Ждите.... // Vornalet //",
        "Ворналет \"Данные из буфера обмена\" // Vornalet //",
        "Файл не создан. Возможно, файл с указанным именем: \" ",
        "\" существует или запрещена запись в указанный каталог.",
        "Невозможно сохранить настройки программы в .INI файлах - запрещена запись в текущий "
        "каталог и каталог  с программой.",
        "Невозможно сохранить настройки программы в реестре.",
        nullptr, // built from entry 30 below
        "      Невозможно сохранение настроек.\n\nПри следующем запуске программы вам потребуется "
        "вновь настраивать режим работы (если вас, конечно, не устраивают настройки по "
        "умолчанию).\n\n\n      Для устранения ошибок необходимы следующие манипуляции:\n\n1) "
        "укажите в качестве рабочей папки каталог, куда разрешена запись (например, в свойствах "
        "ярлыка) или переместите файлы программы в такой каталог;\n\n2) убедитесь что у файлов "
        "\"Vornalet.ini\" не установлен атрибут \"только чтение\".",
        "Очистить настроечный файл",
        "Очистить раздел реестра",
    };
    text table;
    for (int i = 0; i < text::kCount; ++i) {
        // Entry 32 copies a field that is already converted, so the loop must run upwards: entry
        // 30 is filled two passes earlier. Only the question goes through cp here, and the null at
        // position 32 is never read. Inserting a text before this one means changing the number 32
        // too.
        if (i == 32)
            table.*kOrder[size_t(i)] = table.MsgIniImpossible + cp(kRegistryQuestion);
        else
            table.*kOrder[size_t(i)] = cp(texts[size_t(i)]);
    }
    return table;
}

} // namespace

const std::string& text::Entry(int index) const {
    // A negative index becomes a huge size_t, so -1 and 36 alike make at() throw
    // std::out_of_range.
    return this->*kOrder.at(size_t(index));
}

const text& Rus() {
    // Initialised once, even if several threads make the first call together. Later calls return
    // the same object, so callers can keep the reference instead of copying texts.
    static const text table = makeTable();
    return table;
}
