/*
 * Opens the settings dialog, whole or with a single page, and exchanges settings with the rest of
 * the window as one snapshot. Settings() gathers the current values from the session, the view,
 * the live settings and the store place; ApplySettings() compares a given snapshot with a fresh
 * one and skips tempo, font, colour and layout work that would change nothing. The acceleration
 * object is made here too and follows the live settings by key, so new values reach it when
 * ApplySettings() hands them to Live().
 */
#include "app/TForm1.h"
#include "display/Acceleration.h"
#include "settings_dialog/SettingsDialogOnDemand.h"
#include "settings_dialog/SpeedPage.h"
#include "settings_dialog/TForm2_Nastroy.h"
#include "store/LiveSettings.h"
#include "store/RegOrIni.h"
#include "store/SettingsTable.h"
#include "store/StorePlace.h"
#include "ui_TForm1.h"

// The dialog is built when first opened.
void TForm1::R_AllClick() {
    if (SettingsDialog) SettingsDialog->Dialog().ShowModal();
}

void TForm1::R_SpeedClick() {
    if (!SettingsDialog) return;
    TForm2_Nastroy& dialog = SettingsDialog->Dialog();
    dialog.ShowModalWithOnly(dialog.ui.TabSheet1_Spid);
}

void TForm1::R_TextClick() {
    if (!SettingsDialog) return;
    TForm2_Nastroy& dialog = SettingsDialog->Dialog();
    dialog.ShowModalWithOnly(dialog.ui.TabSheet2_Texst_Format);
}

// The second argument sets this call apart from the one in SaveSettings(), which passes true there
// just before it reads the seconds left.
void TForm1::AccelerationRunningHook(bool running) {
    acceleration_->AccelerationRunning(running, false);
}

// Automatic acceleration belongs to reading: its countdown runs while reading runs, its step
// makes the tempo one beat per minute faster, and it follows the switch and the interval in
// the live settings (the dialog's speed page sets them).
void TForm1::makeAcceleration() {
    // LoadSettings() and SaveSettings() use this object without a null check, so it has to exist
    // before either runs.
    acceleration_ = std::make_unique<Acceleration>();
    // SetSpid() is called only if the step really shortens or changes the period; an unchanged one
    // leaves the tempo alone.
    acceleration_->OnStep = [this] {
        const int spid = static_cast<int>(Spid());
        const int faster = speedpage::AcceleratedSpid(spid);
        if (faster != spid) SetSpid(static_cast<std::uint32_t>(faster));
    };
    using S = StoredSettings;
    // The switch can change in the middle of a run, so whether reading runs is asked at that
    // moment, not when the follower is set up.
    Live().Follow(QStringLiteral("Regim/acceleration"), this, [this] {
        acceleration_->SetAcceleration(Live().Get(&S::acceleration), ReadingRuns());
    });
    Live().Follow(QStringLiteral("Regim/accelerationInterval"), this, [this] {
        acceleration_->accelerationInterval = Live().Get(&S::accelerationInterval);
    });
}

SettingsSnapshot TForm1::Settings() const {
    const StoredSettings& live = Live().Values();
    SettingsSnapshot s;
    s.acceleration = live.acceleration;
    s.accelerationInterval = live.accelerationInterval;
    s.MishenObod = live.MishenObod;
    s.MishenCentr = live.MishenCentr;
    s.FileMishen = live.FileMishen;
    const TextView& view = View();
    s.Spid = static_cast<int>(Spid());
    s.SpidAccount = Session().SpidAccount();
    s.WordsT = view.WordsT();
    s.LinesT = view.LinesT();
    s.SimvolT = view.SimvolT();
    s.Font = view.ReadingFont();
    s.Color = view.FonColor();
    s.Margins = view.Margins();
    s.SaveStat = live.SaveStat;
    s.SaveSize = live.SaveSize;
    s.OpenStartFile = live.OpenStartFile;
    s.Reestr = storePlace().Mode() == StoreMode::registr;
    // When the place is not the registry and does not save, both Reestr and INI are false.
    s.INI = storePlace().Mode() != StoreMode::registr && storePlace().Saves();
    s.FileString = live.FileString;
    s.SaveReestr = live.SaveReestr;
    s.SaveINI = live.SaveINI;
    return s;
}

void TForm1::ApplySettings(const SettingsSnapshot& s) {
    // Taken before the first setter runs, because every comparison below needs the old values.
    const SettingsSnapshot now = Settings();
    if (s.Spid != now.Spid) SetSpid(static_cast<std::uint32_t>(s.Spid));
    Session().SetSpidAccount(s.SpidAccount);
    TextView& view = View();
    view.SetWordsT(s.WordsT);
    view.SetLinesT(s.LinesT);
    view.SetSimvolT(s.SimvolT);
    const bool fontChanged = !(s.Font == now.Font);
    if (fontChanged) view.SetReadingFont(s.Font);
    const bool colourChanged = s.Color != now.Color;
    if (colourChanged) view.SetFonColor(s.Color);
    view.SetMargins(s.Margins);
    const bool layoutChanged = fontChanged || s.WordsT != now.WordsT || s.LinesT != now.LinesT ||
                               s.SimvolT != now.SimvolT || !(s.Margins == now.Margins);
    // Comes after the font and margins are set on the view, since only the three counts are passed
    // in.
    if (layoutChanged) RecalcGeometry(s.WordsT, s.LinesT, s.SimvolT);
    if (colourChanged) view.ApplyFonColor();
    // Starting from a copy keeps the live values that the snapshot does not carry; a
    // StoredSettings filled from the snapshot alone would reset them to defaults.
    StoredSettings live = Live().Values();
    live.acceleration = s.acceleration;
    live.accelerationInterval = s.accelerationInterval;
    live.MishenObod = s.MishenObod;
    live.MishenCentr = s.MishenCentr;
    live.FileMishen = s.FileMishen;
    live.SaveStat = s.SaveStat;
    live.SaveSize = s.SaveSize;
    live.OpenStartFile = s.OpenStartFile;
    live.FileString = s.FileString;
    live.SaveReestr = s.SaveReestr;
    live.SaveINI = s.SaveINI;
    Live().SetValues(live);
}

void TForm1::RestartMetronomeRedraw() {
    Face().RestartRedrawDelay();
}

bool TForm1::ReadingRuns() const {
    return Session().BeatTimer().Enabled();
}

const TextAreaGeometry& TForm1::TextArea() const {
    return View().Geo();
}

TImage& TForm1::TargetImage() {
    return *ui->Image1;
}

void TForm1::StoredSettingsCleared() {
    UpdateRecentFiles(true);
}
