/*
 * Builds the two help windows on demand and stores the start-info choice at exit. Until that
 * window exists the choice is held in a plain flag; from then on the check box alone holds it, and
 * the flag is no longer read or updated.
 */
#include "app/HelpWindows.h"

#include "app/TAboutBox.h"
#include "app/TFormStartInfo.h"
#include "store/RegOrIni.h"
#include "store/SettingsTable.h"

HelpWindows::HelpWindows() = default;

HelpWindows::~HelpWindows() {
    // The destructor's body runs before the members are destroyed, so ShowStartInfo() can still
    // read the check box.
    TRegOrIni store;
    settingstable::Write(store, &StoredSettings::FormStartInfo, ShowStartInfo());
}

TFormStartInfo& HelpWindows::StartInfo() {
    if (!startInfo_) {
        startInfo_ = std::make_unique<TFormStartInfo>();
        startInfo_->CheckBox_SaveViewStartInfForm->setChecked(showStartInfo_);
    }
    return *startInfo_;
}

TAboutBox& HelpWindows::About() {
    if (!about_) about_ = std::make_unique<TAboutBox>();
    return *about_;
}

bool HelpWindows::ShowStartInfo() const {
    return startInfo_ ? startInfo_->CheckBox_SaveViewStartInfForm->isChecked() : showStartInfo_;
}

void HelpWindows::SetShowStartInfo(bool show) {
    if (startInfo_)
        startInfo_->CheckBox_SaveViewStartInfForm->setChecked(show);
    else
        showStartInfo_ = show;
}
