#pragma once

#include "platform/TColor.h"
#include "platform/TFont.h"
#include "store/TextMargins.h"

#include <string>

// The settings the dialog can undo, as they were when it was shown. The record holds its
// own font object. The defaults are the stored settings' (store/SettingsTable).
struct SettingsSnapshot {
    int Spid = 0;
    int SpidAccount = 0;
    int accelerationInterval = 0;
    bool acceleration = false;
    int WordsT = 0;
    int LinesT = 0;
    int SimvolT = 0;
    TFont Font;
    TColor Color = 0;
    TextMargins Margins;
    TColor MishenObod = 0;
    TColor MishenCentr = 0;
    std::string FileMishen;
    bool SaveStat = false;
    bool SaveSize = false;
    bool OpenStartFile = false;
    bool Reestr = false; // registry chosen
    bool INI = false;    // INI file chosen
    int FileString = 0;
    // The stored flags that record the storage choice for the next start. They follow the
    // choice and are not restored by Cancel.
    bool SaveReestr = false;
    bool SaveINI = false;

    bool operator==(const SettingsSnapshot&) const = default;
};

// The dialog's pages, in order.
enum class SettingsPage { Speed, TextAmount, Margins, Target, Saving };

// "Apply": moves the snapshot forward to the current state for one page's fields only.
void ApplyPage(SettingsSnapshot& snapshot, const SettingsSnapshot& current, SettingsPage page);
