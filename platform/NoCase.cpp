#include "platform/NoCase.h"

#include <QString>
#include <QStringDecoder>

namespace platform {
namespace {

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool sameName(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
        return true;
    }
    QStringDecoder decodeA(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QStringDecoder decodeB(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString ua = decodeA(QByteArrayView(a.data(), static_cast<qsizetype>(a.size())));
    QString ub = decodeB(QByteArrayView(b.data(), static_cast<qsizetype>(b.size())));
    if (decodeA.hasError() || decodeB.hasError()) return a == b;
    return ua.compare(ub, Qt::CaseInsensitive) == 0;
}

} // namespace platform
