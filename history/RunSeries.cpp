/*
 * Turns runs, given oldest first, into the point lists, daily minutes and time axes of the
 * progress charts. Add feeds three things: a ring of recent speeds for the moving average, the
 * sums of the point being gathered, and the minutes of the run's local day. A full point goes out
 * through emitPoint; Take sends out the partly filled last one, lays the axes and moves the result
 * away, so it ends the builder's use.
 */
#include "history/RunSeries.h"

#include <QDateTime>
#include <algorithm>

namespace history {

namespace {

constexpr std::int64_t kDayMs = 86400000;
// QDate's Julian day of 1970-01-01.
constexpr std::int64_t kJulianDayOf1970 = 2440588;

// Division rounding down, where C++ rounds towards zero: -1 ms over a day gives -1, so a start
// just before 1970 falls on the day before, not on day 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

ProgressSeriesBuilder::ProgressSeriesBuilder(std::int64_t runs, QDate today, int days,
                                             int maxPoints) {
    maxPoints = std::max(maxPoints, 1);
    // Rounded up, so the points stay within the limit: 3001 runs at 1500 points give 4500 / 1500 =
    // 3 runs a point, about 1001 points.
    s_.runsPerPoint = std::max<std::int64_t>(1, (runs + maxPoints - 1) / maxPoints);
    const auto points = static_cast<qsizetype>(
        std::min<std::int64_t>(maxPoints, std::max<std::int64_t>(runs, 0)) + 1);
    s_.wordsPerMinute.reserve(points);
    s_.effectiveWordsPerMinute.reserve(points);
    s_.movingAverage.reserve(points);
    s_.tempoEnd.reserve(points);
    s_.minutesPerDay.assign(static_cast<std::size_t>(std::max(days, 0)), 0.0);
    // Today is one of the days: with 30 days the first is 29 days back.
    s_.firstDay = today.addDays(1 - days);
    today_ = today;
    firstDayNumber_ = s_.firstDay.toJulianDay() - kJulianDayOf1970;
}

void ProgressSeriesBuilder::Add(const ChartRow& r) {
    const double wpm = r.WordsPerMinute();
    const std::size_t slot = static_cast<std::size_t>(s_.runs % kMovingAverageRuns);
    // Once seven runs are in, the slot holds the oldest speed, which leaves the sum before being
    // overwritten.
    if (s_.runs >= kMovingAverageRuns) window_ -= recent_[slot];
    recent_[slot] = wpm;
    window_ += wpm;
    ++s_.runs;
    const auto count = static_cast<double>(std::min<std::int64_t>(s_.runs, kMovingAverageRuns));

    sumX_ += static_cast<double>(r.startedUtcMs);
    sumWpm_ += wpm;
    sumAverage_ += window_ / count;
    sumTempo_ += r.tempoEnd;
    if (r.check) {
        ++s_.checkedRuns;
        ++checkedInPoint_;
        sumCheckedX_ += static_cast<double>(r.startedUtcMs);
        sumEffective_ += wpm * r.check->K();
    }
    if (++inPoint_ == s_.runsPerPoint) emitPoint();

    // The local day of the start, as the run's own offset has it.
    const std::int64_t day =
        floorDiv(r.startedUtcMs + std::int64_t{r.utcOffsetSec} * 1000, kDayMs) - firstDayNumber_;
    // Runs outside the daily chart still count in the points.
    if (day >= 0 && day < static_cast<std::int64_t>(s_.minutesPerDay.size()))
        s_.minutesPerDay[static_cast<std::size_t>(day)] +=
            static_cast<double>(r.durationMs) / 60000.0;
}

void ProgressSeriesBuilder::emitPoint() {
    if (inPoint_ == 0) return;
    const double n = inPoint_;
    const double x = sumX_ / n;
    s_.wordsPerMinute.append(QPointF(x, sumWpm_ / n));
    s_.movingAverage.append(QPointF(x, sumAverage_ / n));
    s_.tempoEnd.append(QPointF(x, sumTempo_ / n));
    if (checkedInPoint_ > 0)
        s_.effectiveWordsPerMinute.append(
            QPointF(sumCheckedX_ / checkedInPoint_, sumEffective_ / checkedInPoint_));
    inPoint_ = checkedInPoint_ = 0;
    sumX_ = sumWpm_ = sumAverage_ = sumTempo_ = sumCheckedX_ = sumEffective_ = 0;
}

ProgressSeries ProgressSeriesBuilder::Take() {
    emitPoint();
    std::int64_t first = 0, last = 0;
    if (s_.wordsPerMinute.isEmpty()) {
        first = today_.addDays(-6).startOfDay().toMSecsSinceEpoch();
        last = today_.addDays(1).startOfDay().toMSecsSinceEpoch() - 1;
    } else {
        first = static_cast<std::int64_t>(s_.wordsPerMinute.front().x());
        last = static_cast<std::int64_t>(s_.wordsPerMinute.back().x());
    }
    // The offset at the first start serves both axes.
    const int offset = QDateTime::fromMSecsSinceEpoch(first).offsetFromUtc();
    s_.wideTime = timeScale(first, last, offset, kWideChartTicks);
    s_.narrowTime = timeScale(first, last, offset, kNarrowChartTicks);
    return std::move(s_);
}

ProgressSeries progressSeries(const std::vector<RunRecord>& runs, QDate today, int days,
                              int maxPoints) {
    ProgressSeriesBuilder builder(static_cast<std::int64_t>(runs.size()), today, days, maxPoints);
    for (const RunRecord& r : runs)
        builder.Add({r.startedUtcMs, r.utcOffsetSec, r.durationMs, r.words, r.tempoEnd, r.check});
    return builder.Take();
}

} // namespace history
