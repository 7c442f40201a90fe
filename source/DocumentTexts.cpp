#include "source/DocumentTexts.h"

#include "source/CodePages.h"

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
    return fileLabel + std::to_string(textLength) + bytesLabel;
}

} // namespace documenttexts
