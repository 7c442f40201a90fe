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
    startInfoTimer_->SetEnabled(false);
    try {
        TRegOrIni store;
        const bool show = settingstable::Read(store, &StoredSettings::FormStartInfo);
        if (help_) help_->SetShowStartInfo(show);
    } catch (const std::exception&) {
        // The whole handler runs again on the next tick.
        startInfoTimer_->SetEnabled(true);
        return;
    }
    if (!help_ || !help_->ShowStartInfo()) return;
    // Another window is modal, a book's progress dialog for one: this tick runs inside its
    // loop, and a window opened here would hold that loop, and the book's extraction with
    // it, until it was closed. The window opens on a tick after that one has gone.
    if (QApplication::activeModalWidget()) {
        startInfoTimer_->SetEnabled(true);
        return;
    }
    // The window is built only when it opens.
    help_->StartInfo().ShowModal();
}

void TForm1::HelpStartformClick() {
    if (help_) help_->StartInfo().ShowModal();
}

void TForm1::N9Click() {
    if (!help_) return;
    TAboutBox& about = help_->About();
    about.show();
    about.raise();
}
