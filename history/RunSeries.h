#pragma once

#include "history/RunRecord.h"

#include <QDate>
#include <QList>
#include <QPointF>
#include <vector>

// What the progress charts draw, computed from the runs (oldest first).
namespace history {

struct ProgressSeries {
    QList<QPointF> wordsPerMinute; // x: start, ms since 1970; y: the run's words per minute
    QList<QPointF> movingAverage;  // the mean of the run and up to six before it
    QList<QPointF> tempoEnd;       // x: start; y: beats per minute at the run's end
    // Minutes of reading on each of the last `days` days up to `today`, oldest first; a run
    // counts to the day it started on, in the local time it was taken in.
    std::vector<double> minutesPerDay;
    QDate firstDay;
};

constexpr int kMovingAverageRuns = 7;
constexpr int kChartDays = 30;

ProgressSeries progressSeries(const std::vector<RunRecord>& runs, QDate today,
                              int days = kChartDays);

} // namespace history
