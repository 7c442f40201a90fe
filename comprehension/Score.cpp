/*
 * Turns a check's answers into a share k and scales the reading speed by it, then uses the same k
 * to pick a tempo direction and compute the new beat period.
 */
#include "comprehension/Score.h"

#include "comprehension/Check.h"

#include <algorithm>
#include <cmath>

namespace comprehension {

Score ScoreOf(int right, int total, double wordsPerMinute) {
    Score s;
    s.total = std::max(total, 0);
    s.right = std::clamp(right, 0, s.total);
    s.k = s.total > 0 ? static_cast<double>(s.right) / s.total : 0.0;
    s.effectiveWpm = std::max(wordsPerMinute, 0.0) * s.k;
    return s;
}

int RightAnswers(const std::vector<Item>& items, const std::vector<int>& chosen) {
    int right = 0;
    for (std::size_t i = 0; i < items.size() && i < chosen.size(); ++i)
        if (chosen[i] == items[i].answer) ++right;
    return right;
}

PaceChange PaceFor(double k) {
    // Both bounds belong to the better outcome: 4 of 5 gives Faster, 3 of 5 gives Same.
    if (k >= 0.8) return PaceChange::Faster;
    if (k < 0.6) return PaceChange::Slower;
    return PaceChange::Same;
}

int PacedPeriod(int periodMs, double k, int minMs, int maxMs) {
    if (minMs > maxMs) std::swap(minMs, maxMs);
    long long period = periodMs;
    switch (PaceFor(k)) {
    case PaceChange::Faster: {
        const long long p = std::llround(periodMs / 1.05);
        // A faster tempo is a shorter period: 1000 ms becomes 952. At 5 ms rounding gives 5 again,
        // so the minimum forces 4.
        period = std::min(p, static_cast<long long>(periodMs) - 1);
        break;
    }
    case PaceChange::Slower: {
        const long long p = std::llround(periodMs / 0.9);
        period = std::max(p, static_cast<long long>(periodMs) + 1);
        break;
    }
    case PaceChange::Same:
        break;
    }
    // Clamping comes last, so a period already at its limit may stay unchanged.
    return static_cast<int>(std::clamp<long long>(period, minMs, maxMs));
}

} // namespace comprehension
