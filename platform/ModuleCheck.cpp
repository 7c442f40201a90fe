/*
 * Compares a module file with the size and SHA-256 recorded in the ".sum" file beside it and
 * returns a message for the first check that fails, or an empty string. The record is read first,
 * then the size is compared, and the contents are hashed last.
 */
#include "platform/ModuleCheck.h"

#include "platform/Utf8.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace platform {

namespace {

struct Recorded {
    qint64 size = -1;
    QByteArray sha256; // hexadecimal, lower case
};

// "<size> <sha256>\n", as ModuleSum.cmake writes it; nothing when the record is missing or
// not of that form.
std::optional<Recorded> readRecord(const QString& sumPath) {
    QFile file(sumPath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Reading is capped at 256 bytes, ample for a size and 64 hex digits. simplified() drops the
    // final newline and folds runs of whitespace, so split gives exactly two parts for a good
    // record.
    const QList<QByteArray> parts = file.read(256).simplified().split(' ');
    if (parts.size() != 2) return std::nullopt;
    Recorded r;
    bool number = false;
    r.size = parts[0].toLongLong(&number);
    r.sha256 = parts[1].toLower();
    if (!number || r.size < 0 || r.sha256.size() != 64) return std::nullopt;
    return r;
}

} // namespace

QString ModuleDamage(const QString& path) {
    const QString sumPath = path + QStringLiteral(".sum");
    const std::optional<Recorded> recorded = readRecord(sumPath);
    if (!recorded)
        return utf("Модуль программы «%1» не проверен: нет записи о его размере и контрольной "
                   "сумме «%2» (или она повреждена). Установите программу заново.")
            .arg(path, sumPath);
    // Comparing sizes first catches a shortened file without reading it through.
    const qint64 size = QFileInfo(path).size();
    if (size != recorded->size)
        return utf("Модуль программы «%1» повреждён: его размер %2 байт, а при сборке был %3. "
                   "Установите программу заново.")
            .arg(path)
            .arg(size)
            .arg(recorded->size);
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return utf("Модуль программы «%1» не прочитан: %2").arg(path, file.errorString());
    // toHex() writes lower case, which is why readRecord lowers the recorded sum.
    if (hash.result().toHex() != recorded->sha256)
        return utf("Модуль программы «%1» повреждён: его контрольная сумма не та, что при "
                   "сборке. Установите программу заново.")
            .arg(path);
    return {};
}

} // namespace platform
