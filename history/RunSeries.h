#pragma once

#include "history/RunRecord.h"
#include "history/TimeScale.h"

#include <QDate>
#include <QList>
#include <QPointF>
#include <array>
#include <cstdint>
#include <vector>

// What the progress charts draw, computed from the runs (oldest first). A long history is
// drawn with at most kMaxChartPoints points: each the mean of as many consecutive runs as
// that needs, so the cost of the charts does not grow with the history.
namespace history {

struct ProgressSeries {
    QList<QPointF> wordsPerMinute; // x: start, ms since 1970; y: the run's words per minute
    // Effective speed, words per minute times the check's K, of the runs checked; a run
    // without a check has no point here (a point is the mean of the checked runs among those
    // it stands for, and there is none where none of them was checked)
    QList<QPointF> effectiveWordsPerMinute;
    QList<QPointF> movingAverage; // the mean of the run and up to six before it
    QList<QPointF> tempoEnd;      // x: start; y: beats per minute at the run's end
    // Minutes of reading on each of the last `days` days up to `today`, oldest first; a run
    // counts to the day it started on, in the local time it was taken in.
    std::vector<double> minutesPerDay;
    QDate firstDay;
    std::int64_t runs = 0;         // runs read
    std::int64_t checkedRuns = 0;  // of them, runs with a comprehension check
    std::int64_t runsPerPoint = 1; // runs whose mean each point is (the last may have fewer)
    // The time axes of the chart across the window and of the half-width one, in this
    // machine's local time; without runs they span the last week.
    TimeScale wideTime;
    TimeScale narrowTime;
};

constexpr int kMovingAverageRuns = 7;
constexpr int kChartDays = 30;
constexpr int kMaxChartPoints = 1500;
constexpr int kWideChartTicks = 7;
constexpr int kNarrowChartTicks = 4;

// Takes the runs one at a time, oldest first, keeping only the points.
class ProgressSeriesBuilder {
public:
    // runs: how many runs will come (a few more only add points); today: the last day of
    // the daily chart.
    ProgressSeriesBuilder(std::int64_t runs, QDate today, int days = kChartDays,
                          int maxPoints = kMaxChartPoints);
    void Add(const ChartRow& run);
    ProgressSeries Take();

private:
    void emitPoint();
    ProgressSeries s_;
    std::int64_t firstDayNumber_ = 0; // days since 1970-01-01
    QDate today_;
    std::array<double, kMovingAverageRuns> recent_{};
    double window_ = 0;
    // The point being gathered.
    int inPoint_ = 0;
    double sumX_ = 0, sumWpm_ = 0, sumAverage_ = 0, sumTempo_ = 0;
    int checkedInPoint_ = 0;
    double sumCheckedX_ = 0, sumEffective_ = 0;
};

ProgressSeries progressSeries(const std::vector<RunRecord>& runs, QDate today,
                              int days = kChartDays, int maxPoints = kMaxChartPoints);

} // namespace history
