/*
 * Chooses a chart's time axis: it widens the runs' span, moves it to local time, takes the finest
 * step whose ticks fit, and moves the ends back to UTC. The label format then follows from the
 * step and the dates at the ends. Rounding in local time is what puts ticks on local hours and
 * midnights.
 */
#include "history/TimeScale.h"

#include <QDateTime>
#include <algorithm>
#include <array>

namespace history {

namespace {

constexpr std::int64_t kMinute = 60000;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

// Must stay in ascending order, since the search stops at the first step that fits.
constexpr std::array<std::int64_t, 21> kSteps = {
    kMinute,   2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute, kHour,
    2 * kHour, 3 * kHour,   6 * kHour,   12 * kHour,   kDay,         2 * kDay,     7 * kDay,
    14 * kDay, 28 * kDay,   56 * kDay,   91 * kDay,    182 * kDay,   364 * kDay,   728 * kDay,
};

std::int64_t floorTo(std::int64_t value, std::int64_t step) {
    // Division truncates towards zero, so negative times need one step more: -1 with a step of
    // 60000 gives -60000, not 0.
    const std::int64_t q = value / step - ((value % step != 0 && value < 0) ? 1 : 0);
    return q * step;
}

} // namespace

TimeScale timeScale(std::int64_t firstMs, std::int64_t lastMs, int utcOffsetSec, int maxTicks) {
    maxTicks = std::max(maxTicks, 3);
    if (lastMs < firstMs) std::swap(firstMs, lastMs);
    // Room on both sides: no run stands on an axis.
    const std::int64_t room = std::max<std::int64_t>((lastMs - firstMs) / 30, 20000);
    const std::int64_t offset = std::int64_t{utcOffsetSec} * 1000;
    const std::int64_t lo = firstMs - room + offset, hi = lastMs + room + offset; // local
    TimeScale s;
    std::int64_t step = kSteps.back();
    std::int64_t from = floorTo(lo, step);
    for (std::int64_t candidate : kSteps) {
        // Weeks and longer start on a Monday (1970-01-01 was a Thursday).
        const std::int64_t shift = candidate >= 7 * kDay ? 4 * kDay : 0;
        const std::int64_t start = floorTo(lo - shift, candidate) + shift;
        const std::int64_t intervals = (hi - start + candidate - 1) / candidate;
        // One more tick than intervals. A single run at 10:15:30 spans 10:15:10 to 10:15:50 with
        // its room, so a minute fits with one interval; the minimum of two below then gives ticks
        // at 10:15, 10:16 and 10:17.
        if (intervals + 1 <= maxTicks) {
            step = candidate;
            from = start;
            break;
        }
    }
    const std::int64_t intervals = std::max<std::int64_t>(2, (hi - from + step - 1) / step);
    s.ticks = static_cast<int>(intervals) + 1;
    s.fromMs = from - offset;
    s.toMs = from + intervals * step - offset;

    const QDateTime a = QDateTime::fromMSecsSinceEpoch(s.fromMs, Qt::OffsetFromUTC, utcOffsetSec);
    const QDateTime b = QDateTime::fromMSecsSinceEpoch(s.toMs, Qt::OffsetFromUTC, utcOffsetSec);
    // The last tick may be the next midnight: still the same day's runs.
    const QDate lastDay = b.addMSecs(-1).date();
    if (step < kDay) {
        if (a.date() == lastDay) {
            s.format = QStringLiteral("HH:mm");
            s.title = a.date().toString(QStringLiteral("dd.MM.yyyy"));
        } else {
            s.format = QStringLiteral("dd.MM HH:mm");
        }
    } else if (a.date().year() == b.date().year()) {
        s.format = QStringLiteral("dd.MM");
        s.title = QString::number(a.date().year());
    } else {
        s.format = QStringLiteral("dd.MM.yy");
    }
    return s;
}

} // namespace history
