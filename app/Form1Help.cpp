#include "app/HelpWindows.h"
#include "app/TAboutBox.h"
#include "app/TForm1.h"
#include "app/TFormStartInfo.h"
#include "store/RegOrIni.h"
#include "store/SettingsTable.h"
#include "ui_TForm1.h"

#include <QApplication>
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
    if (!Help || !Help->ShowStartInfo()) return;
    // Another window is modal, a book's progress dialog for one: this tick runs inside its
    // loop, and a window opened here would hold that loop, and the book's extraction with
    // it, until it was closed. The window opens on a tick after that one has gone.
    if (QApplication::activeModalWidget()) {
        Timer_StartProgramLongir->SetEnabled(true);
        return;
    }
    // The window is built only when it opens.
    Help->StartInfo().ShowModal();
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
