#include "history/RunSeries.h"

#include "history/RunTexts.h"

namespace history {

ProgressSeries progressSeries(const std::vector<RunRecord>& runs, QDate today, int days) {
    ProgressSeries s;
    const auto n = static_cast<qsizetype>(runs.size());
    s.wordsPerMinute.reserve(n);
    s.movingAverage.reserve(n);
    s.tempoEnd.reserve(n);
    s.minutesPerDay.assign(static_cast<std::size_t>(std::max(days, 0)), 0.0);
    s.firstDay = today.addDays(1 - days);

    double window = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RunRecord& r = runs[i];
        const auto x = static_cast<qreal>(r.startedUtcMs);
        const double wpm = r.wordsPerMinute();
        s.wordsPerMinute.append(QPointF(x, wpm));
        window += wpm;
        if (i >= kMovingAverageRuns) window -= runs[i - kMovingAverageRuns].wordsPerMinute();
        const auto count = static_cast<double>(std::min<std::size_t>(i + 1, kMovingAverageRuns));
        s.movingAverage.append(QPointF(x, window / count));
        s.tempoEnd.append(QPointF(x, r.tempoEnd));

        const qint64 day = s.firstDay.daysTo(localStart(r).date());
        if (day >= 0 && day < days)
            s.minutesPerDay[static_cast<std::size_t>(day)] += r.durationMs / 60000.0;
    }
    return s;
}

} // namespace history
