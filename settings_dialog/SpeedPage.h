#pragma once

#include <array>

// Arithmetic of the speed page. The tempo Spid is milliseconds per beat; the coarse bar
// shows whole beats per minute (1..500), the fine bar twentieths of a beat per minute
// (-100..100) around the coarse value.
namespace speedpage {

constexpr int kCoarseMin = 1, kCoarseMax = 500;
constexpr int kFineMin = -100, kFineMax = 100;
// The dialog's fastest tempo: 500 beats per minute.
constexpr int kFastestSpid = 120;

// Where the coarse bar goes for a tempo (60000 / Spid, clamped to the bar's range).
int CoarsePosition(int spid);
// The coarse position clamped to 6..495: the centre of the fine bar's range.
int CoarseClamped(int coarse);
// The tempo a coarse position sets.
int SpidFromCoarse(int coarse);
// The fine bar's position after a refresh: 0 inside the scale, the remainder of the tempo
// at its ends, where the coarse bar cannot show it.
int FinePosition(int coarse, int spid);
// The tempo for a fine position: (fine + base) twentieths of a beat per minute, clamped to
// 1..500 beats per minute.
int SpidFromFine(int coarse, int fine);
// The five digits (hundreds, tens, units, tenths, hundredths of beats per minute).
std::array<int, 5> TempoDigits(int spid);
// One acceleration step: one beat per minute faster, computed in hundredths. At the
// dialog's ceiling of 500 beats per minute a step changes nothing.
int AcceleratedSpid(int spid);

} // namespace speedpage
