#pragma once

#include "display/TextAreaGeometry.h"
#include "settings_dialog/Snapshot.h"

class TImage;

// What the settings dialog works on: the settings as a snapshot, read and applied whole, and
// the few live hooks of the window behind it. The main window implements it.
class SettingsHost {
public:
    // The settings as they are now. The storage choice is the one in force.
    virtual SettingsSnapshot Settings() const = 0;
    // Makes the settings those of the snapshot at once. Only what differs changes, with the
    // reaction it needs (a new tempo redraws the metronome soon; limits, margins and font lay
    // the text area out again; a new colour repaints the background). The storage choice is
    // the dialog's to act on and is not applied here.
    virtual void ApplySettings(const SettingsSnapshot& settings) = 0;

    // Starts the delay of the metronome's redraw afresh, so that a run of changes redraws once.
    virtual void RestartMetronomeRedraw() = 0;
    // Whether reading runs (the beat timer is on).
    virtual bool ReadingRuns() const = 0;
    // The text area as laid out now: the lines that fit and the area's extent.
    virtual const TextAreaGeometry& TextArea() const = 0;
    // The window's target picture, which the dialog recolours.
    virtual TImage& TargetImage() = 0;
    // The stored settings were cleared: the recent-documents menu follows.
    virtual void StoredSettingsCleared() = 0;
    // Asks whether to clear the history of runs as well (when there is one) and does it.
    virtual void OfferToClearHistory() = 0;

protected:
    ~SettingsHost() = default;
};
