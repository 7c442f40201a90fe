#pragma once

#include "history/RunRecord.h"

#include <QString>
#include <QStringList>
#include <vector>

// Runs as a CSV file (RFC 4180): UTF-8, comma-separated, CRLF line ends, a header line; a
// field that holds a comma, a quote, a CR or an LF, or begins or ends with a space, is
// quoted with its quotes doubled.
namespace history {

QString csvField(const QString& text);
QString csvLine(const QStringList& fields);
// The header and one line per run, in the order given.
QByteArray runsCsv(const std::vector<RunRecord>& runs);
// Writes the file atomically (a temporary file renamed over it). False with a reason.
bool writeRunsCsv(const std::vector<RunRecord>& runs, const QString& path, QString* error);

} // namespace history
