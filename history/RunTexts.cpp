/*
 * Turns the fields of a run into the text of table and CSV cells. cellText chooses the field by
 * column and leaves the start, duration, mode, end and document to the smaller functions, which
 * can also be called on their own. Nothing is kept between calls. Columns and run ends that a
 * switch does not handle give an empty string.
 */
#include "history/RunTexts.h"

#include "platform/Utf8.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace history {

namespace {

// Pads with a zero to two places, so 5 gives 05; longer numbers are not cut.
QString twoDigits(std::int64_t n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// Uses the offset stored with the run, not the machine's present zone, so an old run keeps its
// clock time after a journey or a change to summer time.
QDateTime localStart(const RunRecord& run) {
    return QDateTime::fromMSecsSinceEpoch(run.startedUtcMs, Qt::OffsetFromUTC, run.utcOffsetSec);
}

QString startText(const RunRecord& run) {
    return localStart(run).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Parts of a second are dropped, not rounded: 125999 ms gives 2:05 and 3723000 ms gives 1:02:03.
// Minutes are padded only when hours stand before them.
QString durationText(std::int64_t ms) {
    const std::int64_t s = ms / 1000;
    const std::int64_t h = s / 3600;
    const QString minSec = twoDigits(s % 3600 / 60) + QLatin1Char(':') + twoDigits(s % 60);
    if (h == 0) return QString::number(s % 3600 / 60) + QLatin1Char(':') + twoDigits(s % 60);
    return QString::number(h) + QLatin1Char(':') + minSec;
}

QString modeText(RunMode mode) {
    return mode == RunMode::Scrolling ? utf("прокрутка") : utf("страницы");
}

QString endText(RunEnd how) {
    switch (how) {
    case RunEnd::Stopped:
        return utf("стоп");
    case RunEnd::EndOfDocument:
        return utf("конец текста");
    case RunEnd::Halted:
        return utf("открыт другой текст");
    case RunEnd::Exit:
        return utf("выход");
    }
    return {};
}

QString documentText(const RunRecord& run) {
    // An empty document is shown as the clipboard; otherwise its bytes are decoded as a file name,
    // not taken as text in a fixed encoding.
    return run.document.empty() ? utf("(буфер обмена)")
                                : QFile::decodeName(QByteArray::fromStdString(run.document));
}

QString columnCaption(RunColumn column) {
    switch (column) {
    case RunColumn::Start:
        return utf("Начало");
    case RunColumn::Duration:
        return utf("Длительность");
    case RunColumn::WordsPerMinute:
        return utf("Слов/мин");
    case RunColumn::Words:
        return utf("Слов");
    case RunColumn::Chars:
        return utf("Знаков");
    case RunColumn::Lines:
        return utf("Строк");
    case RunColumn::TempoStart:
        return utf("Темп в начале");
    case RunColumn::TempoEnd:
        return utf("Темп в конце");
    case RunColumn::Mode:
        return utf("Режим");
    case RunColumn::End:
        return utf("Завершение");
    case RunColumn::CheckItems:
        return utf("Вопросов");
    case RunColumn::CheckCorrect:
        return utf("Верно");
    case RunColumn::K:
        return utf("K");
    case RunColumn::Document:
        return utf("Документ");
    // Count is the number of columns, not a column, so it has no caption.
    case RunColumn::Count:
        break;
    }
    return {};
}

QString cellText(const RunRecord& run, RunColumn column, bool forCsv) {
    switch (column) {
    case RunColumn::Start:
        return startText(run);
    case RunColumn::Duration:
        return forCsv ? QString::number(run.durationMs / 1000) : durationText(run.durationMs);
    case RunColumn::WordsPerMinute:
        // Rounds to the nearest whole number, halves away from zero: 249.5 shows as 250.
        return QString::number(std::llround(run.WordsPerMinute()));
    case RunColumn::Words:
        return QString::number(run.words);
    case RunColumn::Chars:
        return QString::number(run.chars);
    case RunColumn::Lines:
        return QString::number(run.lines);
    case RunColumn::TempoStart:
        return QString::number(run.tempoStart);
    case RunColumn::TempoEnd:
        return QString::number(run.tempoEnd);
    case RunColumn::Mode:
        return modeText(run.mode);
    case RunColumn::End:
        return endText(run.endedBy);
    case RunColumn::CheckItems:
        return run.check ? QString::number(run.check->items) : QString();
    case RunColumn::CheckCorrect:
        return run.check ? QString::number(run.check->correct) : QString();
    case RunColumn::K: {
        if (!run.check) return {};
        // QString::number writes a decimal point whatever the locale, so only the table's text
        // needs the swap: 0.75 stays so in the CSV file and becomes 0,75 in the table.
        QString k = QString::number(run.check->K(), 'f', 2);
        if (!forCsv) k.replace(QLatin1Char('.'), QLatin1Char(','));
        return k;
    }
    case RunColumn::Document:
        // A clipboard run leaves the CSV cell empty, so that the caption cannot be read there as a
        // path.
        if (forCsv) return run.document.empty() ? QString() : documentText(run);
        // The table shows the file's name; its tip the whole path.
        return run.document.empty() ? documentText(run) : QFileInfo(documentText(run)).fileName();
    case RunColumn::Count:
        break;
    }
    return {};
}

} // namespace history
