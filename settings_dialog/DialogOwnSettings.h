#pragma once

#include "platform/TBitmap.h"
#include "platform/TColor.h"
#include "settings_dialog/SettingsHost.h"

#include <string>

// The settings the dialog keeps as its own, the target's look, which live from start to exit
// whether or not the dialog is ever built: read from the store at start, handed to the main
// window (the target picture), written back at exit. The dialog, built when first opened,
// edits them here.
class DialogOwnSettings {
public:
    explicit DialogOwnSettings(SettingsHost& host);
    // Stores the countdown's rest and the target's look.
    ~DialogOwnSettings();
    DialogOwnSettings(const DialogOwnSettings&) = delete;
    DialogOwnSettings& operator=(const DialogOwnSettings&) = delete;

    TColor MishenObod = 0;
    TColor MishenCentr = 0;
    std::string FileMishen;
    // The built-in target picture, never recoloured.
    TBitmap MishenTemplate;

    // The snapshot with these settings put in.
    SettingsSnapshot With(SettingsSnapshot s) const;
    // Draws the main window's target from the picture file or the recoloured template; a
    // file that is no picture is reported and forgotten.
    void RecolourTargetPicture();

private:
    // Hands these settings to the window, which keeps them for the exit save.
    void report();

    SettingsHost& host_;
};
