// The clipboard's text as the reader takes it: arbitrary UTF-16 text (the input's byte
// pairs) converted "as CF_TEXT" to Windows-1251 and loaded as the document. Besides memory
// errors it checks the conversion's promises: one byte per UTF-16 unit, each either the
// character's own 1251 byte or '?' (or, as the reader converts, the fold of a character of
// typography), the text cut at its first zero; and that reading the document in 1251 gives
// exactly those bytes.
#include "fuzz/FuzzSupport.h"
#include "platform/Clipboard.h"
#include "platform/Cp1251.h"
#include "source/CodePages.h"
#include "source/Riedfilecharunit.h"
#include "source/TypographyFold.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) return 0;
    QString text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(static_cast<char16_t>(data[i] | data[i + 1] << 8)));

    const std::string bytes = cp1251::fromQString(text);
    Check(bytes.size() == static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t back = cp1251::toUnicode(static_cast<unsigned char>(bytes[i]));
        Check(back == text[i].unicode() || bytes[i] == '?');
    }

    // The reader's own conversion folds typography; nothing else differs.
    const std::string folded = typography::ToCp1251(text);
    Check(folded.size() == bytes.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        Check(folded[i] == bytes[i] ||
              (bytes[i] == '?' &&
               static_cast<unsigned char>(folded[i]) == typography::Fold(text[i].unicode())));

    platform::setClipboardSource(
        [&] { return text.isEmpty() ? std::nullopt : std::optional<std::string>(bytes); });
    TRiedFileChar reader;
    const bool loaded = reader.LoadClipboard();
    platform::setClipboardSource(nullptr);
    const std::size_t length = std::strlen(bytes.c_str());
    Check(loaded == (length > 0));
    if (!loaded) return 0;
    Check(reader.GetSize() == static_cast<std::int64_t>(length));
    reader.SetEncoding(codepages::Windows1251);
    reader.Rewind();
    for (std::size_t i = 0; i < length; ++i)
        Check(reader.NextChar() == static_cast<unsigned char>(bytes[i]));
    return 0;
}
