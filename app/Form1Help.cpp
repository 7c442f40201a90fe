#include "app/HelpWindows.h"
#include "app/TAboutBox.h"
#include "app/TForm1.h"
#include "app/TFormStartInfo.h"
#include "store/RegOrIni.h"
#include "store/SettingsTable.h"
#include "ui_TForm1.h"

#include <exception>

void TForm1::Timer_StartProgramLongirTimer() {
    Timer_StartProgramLongir->SetEnabled(false);
    try {
        TRegOrIni store;
        const bool show = settingstable::Read(store, &StoredSettings::FormStartInfo);
        if (Help) Help->SetShowStartInfo(show);
    } catch (const std::exception&) {
        // The whole handler runs again on the next tick.
        Timer_StartProgramLongir->SetEnabled(true);
        return;
    }
    // The window is built only when it opens.
    if (Help && Help->ShowStartInfo()) Help->StartInfo().ShowModal();
}

void TForm1::HelpStartformClick() {
    if (Help) Help->StartInfo().ShowModal();
}

void TForm1::N9Click() {
    if (!Help) return;
    TAboutBox& about = Help->About();
    about.show();
    about.raise();
}
