#include "app/TAboutBox.h"
#include "app/TForm1.h"
#include "app/TFormStartInfo.h"
#include "store/RegOrIni.h"
#include "store/SettingsTable.h"
#include "ui_TForm1.h"

#include <exception>

void TForm1::Timer_StartProgramLongirTimer() {
    Timer_StartProgramLongir->SetEnabled(false);
    bool show = true;
    try {
        TRegOrIni store;
        show = settingstable::Read(store, &StoredSettings::FormStartInfo);
        if (FormStartInfo) FormStartInfo->CheckBox_SaveViewStartInfForm->setChecked(show);
    } catch (const std::exception&) {
        // The whole handler runs again on the next tick.
        Timer_StartProgramLongir->SetEnabled(true);
        return;
    }
    if (FormStartInfo && FormStartInfo->CheckBox_SaveViewStartInfForm->isChecked())
        FormStartInfo->ShowModal();
}

void TForm1::HelpStartformClick() {
    if (FormStartInfo) FormStartInfo->ShowModal();
}

void TForm1::N9Click() {
    if (!AboutBox) return;
    AboutBox->show();
    AboutBox->raise();
}
