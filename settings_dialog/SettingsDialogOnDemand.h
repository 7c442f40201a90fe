#pragma once

#include "settings_dialog/DialogOwnSettings.h"

#include <memory>

class TForm2_Nastroy;
class SettingsHost;

// The settings dialog, built when it is first opened rather than at start, and its own
// settings, which live from start to exit: read from the store when this is made, stored
// when it ends, whether or not the dialog was ever built.
class SettingsDialogOnDemand {
public:
    explicit SettingsDialogOnDemand(SettingsHost& host);
    ~SettingsDialogOnDemand();
    SettingsDialogOnDemand(const SettingsDialogOnDemand&) = delete;
    SettingsDialogOnDemand& operator=(const SettingsDialogOnDemand&) = delete;

    TForm2_Nastroy& Dialog();
    bool Built() const { return dialog_ != nullptr; }
    DialogOwnSettings& Own() { return own_; }

private:
    SettingsHost& host_;
    DialogOwnSettings own_;
    // Destroyed before the settings it edits.
    std::unique_ptr<TForm2_Nastroy> dialog_;
};
