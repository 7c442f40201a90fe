/*
 * Builds the wording of the caption, the size panel and the message for a file that did not open;
 * only the last of these looks at the disk.
 */
#include "source/DocumentTexts.h"

#include "source/CodePages.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace documenttexts {

QString Caption(const std::string& path) {
    return QString::fromUtf8("Ворналет ") + QString::fromUtf8(path.data(), qsizetype(path.size())) +
           QStringLiteral(" // Vornalet //");
}

std::string SizePanel(const std::string& fileLabel, const std::string& bytesLabel,
                      std::int64_t textLength, std::int64_t bytes, int encoding) {
    if (encoding == codepages::Utf16)
        return fileLabel + std::to_string(2 * textLength) + bytesLabel + "(" +
               std::to_string(textLength) + ")";
    if (encoding == codepages::Utf8)
        return fileLabel + std::to_string(bytes) + bytesLabel + "(" + std::to_string(textLength) +
               ")";
    // In the remaining encodings a character counts as one byte, so the length serves as the size
    // and no parentheses follow.
    return fileLabel + std::to_string(textLength) + bytesLabel;
}

QString NotOpened(const std::string& path) {
    const QString shown = QFile::decodeName(QByteArray::fromStdString(path));
    std::error_code ec;
    // exists also returns false when the check itself fails, but ec is then set: a file behind an
    // unreadable directory is not reported as missing.
    if (!std::filesystem::exists(path, ec) && !ec)
        return QString::fromUtf8("%1\nФайл не найден.\nПроверьте правильность указанного имени "
                                 "файла.")
            .arg(shown);
    return QString::fromUtf8("%1\nФайл не открыт: это не обычный файл, или его нельзя прочитать.")
        .arg(shown);
}

} // namespace documenttexts
