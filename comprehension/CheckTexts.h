#pragma once

#include "comprehension/Score.h"

#include <string>

// What the window and the status bar say about a check, in Windows-1251.
namespace comprehension {

// The status bar's words when a finished run gave too few items for a check.
std::string TooShortText();

// The result page's line about «Темп по пониманию»: how the tempo changed after a check with
// the pace asked for, from beforeBpm to afterBpm beats per minute (equal when the tempo stood
// at the end of the accepted range already).
std::string PaceLine(PaceChange change, int beforeBpm, int afterBpm);

} // namespace comprehension
