/*
 * Copies one page's group of fields from the current settings c into the snapshot s and leaves the
 * rest of s alone, so an undo from s still reverts the other pages.
 */
#include "settings_dialog/Snapshot.h"

void ApplyPage(SettingsSnapshot& s, const SettingsSnapshot& c, SettingsPage page) {
    switch (page) {
    case SettingsPage::Speed:
        s.Spid = c.Spid;
        s.SpidAccount = c.SpidAccount;
        s.accelerationInterval = c.accelerationInterval;
        s.acceleration = c.acceleration;
        break;
    case SettingsPage::TextAmount:
        s.WordsT = c.WordsT;
        s.LinesT = c.LinesT;
        s.SimvolT = c.SimvolT;
        break;
    case SettingsPage::Margins:
        s.Font = c.Font;
        s.Color = c.Color;
        s.Margins = c.Margins;
        break;
    case SettingsPage::Target:
        s.MishenObod = c.MishenObod;
        s.MishenCentr = c.MishenCentr;
        s.FileMishen = c.FileMishen;
        break;
    case SettingsPage::Saving:
        s.SaveStat = c.SaveStat;
        s.SaveSize = c.SaveSize;
        s.OpenStartFile = c.OpenStartFile;
        // SaveReestr and SaveINI are copied by no case, so s keeps its earlier values of both.
        s.Reestr = c.Reestr;
        s.INI = c.INI;
        s.FileString = c.FileString;
        break;
    }
}
