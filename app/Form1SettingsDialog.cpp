#include "app/TForm1.h"
#include "settings_dialog/SettingsDialogOnDemand.h"
#include "settings_dialog/TForm2_Nastroy.h"
#include "store/RegOrIni.h"
#include "store/SettingsTable.h"
#include "ui_TForm1.h"

namespace {

// The dialog's own settings before a dialog has reported them.
SettingsSnapshot dialogDefaults() {
    const StoredSettings& d = settingstable::DefaultSettings();
    SettingsSnapshot s;
    s.acceleration = d.acceleration;
    s.accelerationInterval = d.accelerationInterval;
    s.MishenObod = d.MishenObod;
    s.MishenCentr = d.MishenCentr;
    s.FileMishen = d.FileMishen;
    return s;
}

} // namespace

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

void TForm1::AccelerationRunningHook(bool running) {
    if (SettingsDialog) SettingsDialog->Own().Accel.AccelerationRunning(running, false);
}

SettingsSnapshot TForm1::Settings() const {
    SettingsSnapshot s = DialogSettings ? *DialogSettings : dialogDefaults();
    const TextView& view = View();
    s.Spid = static_cast<int>(Spid());
    s.SpidAccount = Session().SpidAccount();
    s.WordsT = view.WordsT();
    s.LinesT = view.LinesT();
    s.SimvolT = view.SimvolT();
    s.Font = view.ReadingFont();
    s.Color = view.FonColor();
    const TextMargins& margins = view.Margins();
    s.PoleInterval = margins.Interval;
    s.PoleBottom = margins.Bottom;
    s.PoleTop = margins.Top;
    s.PoleLeft = margins.Left;
    s.PoleRait = margins.Rait;
    s.SaveStat = SaveStat;
    s.SaveSize = SaveSize;
    s.OpenStartFile = OpenStartFile;
    s.Reestr = StoreMode == "registr";
    s.INI = StoreMode != "registr" && StoreMode != "notsave";
    s.FileString = FileString;
    s.SaveReestr = SaveReestr;
    s.SaveINI = SaveINI;
    return s;
}

void TForm1::ApplySettings(const SettingsSnapshot& s) {
    const SettingsSnapshot now = Settings();
    DialogSettings = s;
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
    view.SetMargins({s.PoleTop, s.PoleBottom, s.PoleLeft, s.PoleRait, s.PoleInterval});
    const bool layoutChanged = fontChanged || s.WordsT != now.WordsT || s.LinesT != now.LinesT ||
                               s.SimvolT != now.SimvolT || s.PoleInterval != now.PoleInterval ||
                               s.PoleBottom != now.PoleBottom || s.PoleTop != now.PoleTop ||
                               s.PoleLeft != now.PoleLeft || s.PoleRait != now.PoleRait;
    if (layoutChanged) RecalcGeometry(s.WordsT, s.LinesT, s.SimvolT);
    if (colourChanged) view.ApplyFonColor();
    SaveStat = s.SaveStat;
    SaveSize = s.SaveSize;
    OpenStartFile = s.OpenStartFile;
    FileString = s.FileString;
    SaveReestr = s.SaveReestr;
    SaveINI = s.SaveINI;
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
