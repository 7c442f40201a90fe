/*
 * Turns run records into comma-separated UTF-8 text and writes it to a file. The whole table is
 * built in memory first, with the header and each run passing through the same line and field
 * quoting. Header and rows run over one column range, so they line up, and an empty list gives the
 * header alone.
 */
#include "history/CsvExport.h"

#include "history/RunTexts.h"

#include <QSaveFile>

namespace history {

// Quotes inside a quoted field are doubled: a"b becomes "a""b".
QString csvField(const QString& text) {
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
                       text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
    if (!quote) return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString csvLine(const QStringList& fields) {
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& f : fields)
        quoted << csvField(f);
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QByteArray runsCsv(const std::vector<RunRecord>& runs) {
    constexpr int columns = static_cast<int>(RunColumn::Count);
    QStringList header;
    // The duration caption gains a comma here, so csvField puts it in quotes.
    for (int c = 0; c < columns; ++c)
        header << columnCaption(static_cast<RunColumn>(c)) +
                      (c == static_cast<int>(RunColumn::Duration) ? QStringLiteral(", с")
                                                                  : QString());
    QString text = csvLine(header);
    for (const RunRecord& run : runs) {
        QStringList fields;
        for (int c = 0; c < columns; ++c)
            fields << cellText(run, static_cast<RunColumn>(c), true);
        text += csvLine(fields);
    }
    return text.toUtf8();
}

bool writeRunsCsv(const std::vector<RunRecord>& runs, const QString& path, QString* error) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commit puts it in place, so a failure before that
    // leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(runsCsv(runs)) < 0 || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace history
