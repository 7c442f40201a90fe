/*
 * Builds the dialog on the first Dialog() call and returns that same object afterwards.
 */
#include "settings_dialog/SettingsDialogOnDemand.h"

#include "settings_dialog/TForm2_Nastroy.h"

SettingsDialogOnDemand::SettingsDialogOnDemand(SettingsHost& host) : host_(host), own_(host) {}

// Defined here because unique_ptr needs the complete dialog type to delete it.
SettingsDialogOnDemand::~SettingsDialogOnDemand() = default;

TForm2_Nastroy& SettingsDialogOnDemand::Dialog() {
    if (!dialog_) dialog_ = std::make_unique<TForm2_Nastroy>(host_, own_);
    return *dialog_;
}
