#pragma once

#include "history/RunRecord.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// A made-up history for tests, the benchmark and the screenshot: `count` runs, oldest first,
// the last one starting at `last`, `spacingMinutes` apart, a reader who gets faster.
namespace generated {

inline std::vector<history::RunRecord> runs(int count, const QDateTime& last,
                                            int spacingMinutes = 480) {
    static const char* documents[] = {
        "/home/reader/Книги/Война и мир.txt",
        "/home/reader/texts/notes, \"draft\".txt",
        "/home/reader/Книги/Повести Белкина.txt",
    };
    std::vector<history::RunRecord> out;
    out.reserve(static_cast<std::size_t>(count));
    std::uint32_t noise = 12345;
    for (int i = 0; i < count; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double jitter = static_cast<double>((noise >> 16) % 1000) / 1000.0 - 0.5;
        const double progress = count > 1 ? static_cast<double>(i) / (count - 1) : 1.0;
        history::RunRecord r;
        const QDateTime start =
            last.addSecs(-static_cast<qint64>(count - 1 - i) * spacingMinutes * 60);
        r.startedUtcMs = start.toMSecsSinceEpoch();
        r.utcOffsetSec = start.offsetFromUtc();
        r.durationMs = static_cast<std::int64_t>((6 + 14 * (jitter + 0.5)) * 60000);
        const double wpm = 170 + 130 * progress + 40 * jitter;
        r.words = static_cast<std::int64_t>(wpm * static_cast<double>(r.durationMs) / 60000.0);
        r.chars = r.words * 7;
        r.lines = r.words / 9;
        r.tempoStart = static_cast<int>(std::lround(40 + 30 * progress));
        r.tempoEnd = r.tempoStart + static_cast<int>((noise >> 8) % 4);
        r.mode = i % 5 == 0 ? history::RunMode::Scrolling : history::RunMode::Pages;
        r.document = documents[(i / 7) % 3];
        r.endedBy = static_cast<history::RunEnd>((noise >> 4) % 4);
        out.push_back(r);
    }
    return out;
}

// Gives every `every`-th run a comprehension check of ten questions, answered better as the
// reader goes on (5 to 10 right); the others stay unchecked.
inline std::vector<history::RunRecord> checkEvery(std::vector<history::RunRecord> runs, int every) {
    if (every <= 0) return runs;
    std::uint32_t noise = 777;
    for (std::size_t i = 0; i < runs.size(); i += static_cast<std::size_t>(every)) {
        noise = noise * 1103515245u + 12345u;
        const double progress =
            runs.size() > 1 ? static_cast<double>(i) / static_cast<double>(runs.size() - 1) : 1.0;
        const int right = std::min(10, 5 + static_cast<int>(std::lround(4 * progress)) +
                                           static_cast<int>((noise >> 16) % 2));
        runs[i].check = history::CheckScore{10, right};
    }
    return runs;
}

} // namespace generated
