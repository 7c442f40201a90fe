#pragma once

#include "history/RunRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// How a run is shown in the progress window's table and written in the CSV file.
namespace history {

// The start in the local time of the moment it was taken.
QDateTime localStart(const RunRecord& run);
// "2026-12-15 21:43:03".
QString startText(const RunRecord& run);
// "1:02:03" or "2:05": hours only when there are any.
QString durationText(std::int64_t ms);
QString modeText(RunMode mode);
QString endText(RunEnd how);
QString documentText(const RunRecord& run);

// The columns, in order, with their captions.
enum class RunColumn {
    Start,
    Duration,
    WordsPerMinute,
    Words,
    Chars,
    Lines,
    TempoStart,
    TempoEnd,
    Mode,
    End,
    CheckItems,   // the comprehension check's questions; empty for a run without a check
    CheckCorrect, // its right answers
    K,            // their share, two decimals
    Document,
    Count
};
QString columnCaption(RunColumn column);
// The text of a cell. In the table durations are clock text, documents file names and K has a
// decimal comma; in the CSV file durations are whole seconds, documents whole paths and K has
// a decimal point. A run without a check has empty check cells, never 0.
QString cellText(const RunRecord& run, RunColumn column, bool forCsv);

} // namespace history
