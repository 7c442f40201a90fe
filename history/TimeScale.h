#pragma once

#include <QString>
#include <cstdint>

// The time axis of a progress chart: a span that holds the runs with room on both sides,
// ticks on round times (a minute, five, an hour, a day, a week...) and labels that name what
// tells the runs apart: the time of day within one day (the date in the axis title), day
// and hour across a few days, the date beyond.
namespace history {

struct TimeScale {
    std::int64_t fromMs = 0; // ms since 1970 (UTC)
    std::int64_t toMs = 0;
    int ticks = 2;  // including both ends
    QString format; // QDateTime's format of the labels
    QString title;  // under the labels: the day or the year they leave out
};

// For runs from firstMs to lastMs, with at most maxTicks ticks (at least 3). utcOffsetSec is
// the offset of the local time the labels are shown in.
TimeScale timeScale(std::int64_t firstMs, std::int64_t lastMs, int utcOffsetSec, int maxTicks);

} // namespace history
