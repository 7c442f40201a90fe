#pragma once

#include <vector>

// The score of a comprehension check and the tempo it leads to.
namespace comprehension {

struct Item;

struct Score {
    int right = 0;
    int total = 0;
    // The share answered right, 0..1 (0 when nothing was asked).
    double k = 0;
    // Words per minute times k.
    double effectiveWpm = 0;
    bool operator==(const Score&) const = default;
};

// right is held within 0..total.
Score ScoreOf(int right, int total, double wordsPerMinute);

// How many of the items the chosen indexes answer right; chosen[i] belongs to items[i], and a
// missing or out-of-range choice counts as wrong.
int RightAnswers(const std::vector<Item>& items, const std::vector<int>& chosen);

enum class PaceChange { Faster, Same, Slower };

// K of at least 0.8 asks for a tempo 5 % faster, under 0.6 for one 10 % slower.
PaceChange PaceFor(double k);

// The beat period (ms) after a check with coefficient k: the tempo (beats per time) made 5 %
// faster or 10 % slower, rounded to whole ms and moved by at least one ms when it changes,
// then held within [minMs, maxMs] (the range the caller accepts; swapped if given reversed).
int PacedPeriod(int periodMs, double k, int minMs, int maxMs);

} // namespace comprehension
