#include "app/TForm1.h"
#include "display/Acceleration.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "source/RecentFiles.h"
#include "store/FileView.h"
#include "store/LiveSettings.h"
#include "store/RegOrIni.h"
#include "store/SettingsRanges.h"
#include "store/SettingsTable.h"
#include "store/StorePlace.h"
#include "text/Text.h"
#include "ui_TForm1.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// The window's side of the settings catalogue: the table (store/SettingsTable) reads and
// writes the values; here they are applied to the window at start, in the order the steps
// depend on, and collected from it at exit.

namespace {

int windowStateNumber(Qt::WindowStates state) {
    if (state & Qt::WindowMinimized) return 1;
    if (state & Qt::WindowMaximized) return 2;
    return 0;
}

} // namespace

void TForm1::LoadSettings() {
    namespace sr = settingsranges;
    store::StoreBatch oneCommit;
    bool opened = false;
    {
        TRegOrIni store;
        StoredSettings s = settingstable::Load(store);
        s.SaveStat = s.SaveStat && storePlace().Saves();
        // Whoever follows a setting takes its stored value now (paragraph lines).
        Live().SetValues(s);
        acceleration_->accelerationRest = Acceleration::RestFromStored(
            settingstable::Read(store, &StoredSettings::accelerationRest), s.accelerationInterval);
        Document().SetPath(s.PreviousFile);
        Documents().SetOpenDialogPlace({s.OpenDialogWidth, s.OpenDialogHeight, s.OpenDialogFolder});
        if (s.OpenStartFile && s.SaveStat)
            opened = Documents().ReopenStoredDocument(s.PreviousFileKOD, s.PreviousFilePozic,
                                                      s.PreviousFileWWord);

        Face().SetSaund(s.Saund);

        View().SetAlignment(s.Ravnen_Status);

        View().SetWordsT(s.WordsT);
        View().SetLinesT(s.LinesT);
        View().SetSimvolT(s.SimvolT);

        if (s.Regim_skrol == 1)
            R_S_SkrolingClick();
        else
            R_S_EcranClick();

        View().SetFonColor(s.FonColor);
        View().ApplyFonColor();

        if (!s.PanelButton) V_ButonClick();
        if (!s.PanelMetranom) V_MetranomClick();
        if (!s.StatusBar) V_StatusClick();

        Session().SetTimePrevedSeans(s.TimePrevedSeans);
        SetSpid(static_cast<std::uint32_t>(s.Spid));
        Session().SetSpidAccount(s.SpidAccount);

        View().SetMargins(settingstable::MarginsOf(s));

        View().SetReadingFont(settingstable::FontOf(s, View().ReadingFont()));

        if (!s.SaveSize && s.SaveStat) {
            if (s.WindowState == 2) {
                setWindowState(Qt::WindowMaximized);
            } else if (s.WindowState == 1) {
                setWindowState(Qt::WindowMinimized);
            } else {
                SetWidth(sr::AtLeast(s.Width, kConstraintWidth));
                SetHeight(sr::AtLeast(s.Height, kConstraintHeight));
            }
        }
    }
    UpdateRecentFiles(opened);
}

void TForm1::SaveSettings() {
    TRegOrIni store;
    // The storage flags and the flag rows are the live settings' own; the rest is collected
    // from the objects that keep it.
    StoredSettings s = Live().Values();
    settingstable::SaveScope scope;
    if (s.SaveStat) {
        scope.document = Document().IsLoaded() && !ClipboardIsDocument() &&
                         recent::Storable(store, Document().Path());
        s.PreviousFile = Document().Path();
        s.PreviousFilePozic = Document().Pozic();
        s.PreviousFileWWord = Document().WWord();
        s.PreviousFileKOD = Document().Encoding();
        s.Saund = Face().Saund();
        const TextView& view = View();
        s.Ravnen_Status = view.Ravnen_Status();
        s.Regim_skrol = view.Regim_skrol();
        s.WordsT = view.WordsT();
        s.LinesT = view.LinesT();
        s.SimvolT = view.SimvolT();
        s.FonColor = view.FonColor();
        s.PanelButton = ui->V_Buton->isChecked();
        s.PanelMetranom = ui->V_Metranom->isChecked();
        s.StatusBar = ui->V_Status->isChecked();
        // The total reading time saturates instead of wrapping past the stored integer's range.
        const std::int64_t totalSeconds = (platform::msClock() - Session().StartClock()) / 1000 +
                                          std::int64_t{Session().TimePrevedSeans()};
        s.TimePrevedSeans = static_cast<int>(
            std::clamp<std::int64_t>(totalSeconds, 0, std::numeric_limits<std::int32_t>::max()));
        s.Spid = static_cast<int>(Spid());
        // The dialog's own settings are the live ones once it exists (it hands them over
        // when it is made).
        scope.dialog = SettingsDialog != nullptr;
        s.SpidAccount = Session().SpidAccount();
        settingstable::SetMargins(s, view.Margins());
        settingstable::SetFont(s, view.ReadingFont());
        scope.openDialog = Documents().OpenDialogShown();
        s.OpenDialogWidth = Documents().OpenDialogPlace().width;
        s.OpenDialogHeight = Documents().OpenDialogPlace().height;
        s.OpenDialogFolder = Documents().OpenDialogPlace().folder;
        s.WindowState = windowStateNumber(windowState());
        scope.normalWindow = s.WindowState == 0;
        s.Width = Width();
        s.Height = Height();
    }
    settingstable::Save(store, s, scope);
    // The countdown's rest is its owner's row, written whatever SaveStat says: armed or
    // paused, the seconds left.
    acceleration_->AccelerationRunning(true, true);
    settingstable::Write(store, &StoredSettings::accelerationRest,
                         double(acceleration_->SecondsLeft()));
}
