#pragma once

#include "platform/TColor.h"
#include "platform/TFont.h"

#include <string>

// The settings the dialog can undo, as they were when it was shown. The record holds its
// own font object.
struct SettingsSnapshot {
    int Spid = 500;
    int SpidAccount = 0;
    int accelerationInterval = 20;
    bool acceleration = false;
    int WordsT = 1000;
    int LinesT = 1000;
    int SimvolT = 1000;
    TFont Font;
    TColor Color = clBlack;
    int PoleInterval = 0;
    int PoleBottom = 14;
    int PoleTop = 14;
    int PoleLeft = 14;
    int PoleRait = 14;
    TColor MishenObod = clMaroon;
    TColor MishenCentr = clNavy;
    std::string FileMishen;
    bool SaveStat = true;
    bool SaveSize = true;
    bool OpenStartFile = true;
    bool Reestr = false; // registry chosen
    bool INI = false;    // INI file chosen
    int FileString = 4;

    bool operator==(const SettingsSnapshot&) const = default;
};

// The dialog's pages, in order.
enum class SettingsPage { Speed, TextAmount, Margins, Target, Saving };

// "Apply": moves the snapshot forward to the current state for one page's fields only.
void ApplyPage(SettingsSnapshot& snapshot, const SettingsSnapshot& current, SettingsPage page);
