/*
 * Compares names without regard to case, either directly or through a folded copy; both ways must
 * agree, since a table keyed by foldName() relies on it.
 */
#include "platform/NoCase.h"

#include <QList>
#include <QString>
#include <QStringDecoder>

namespace platform {
namespace {

bool isAscii(std::string_view s) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and the test useless.
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string foldName(std::string_view name) {
    if (isAscii(name)) {
        std::string out(name);
        for (char& c : out)
            c = lowerAscii(c);
        return out;
    }
    // Stateless makes a sequence cut short at the end an error instead of a remainder kept for a
    // next call.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
    // Not UTF-8: matched byte for byte. A folded UTF-8 name is valid UTF-8, so the two kinds
    // never meet.
    if (decode.hasError()) return std::string(name);
    std::u32string folded;
    for (char32_t c : text.toUcs4())
        folded += QChar::toCaseFolded(c);
    return QString::fromUcs4(folded.data(), static_cast<qsizetype>(folded.size()))
        .toUtf8()
        .toStdString();
}

bool sameName(std::string_view a, std::string_view b) {
    // Both must be ASCII for the short way: the Kelvin sign U+212A folds to a plain k, so an ASCII
    // name can equal one that is not.
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
        return true;
    }
    return foldName(a) == foldName(b);
}

} // namespace platform
