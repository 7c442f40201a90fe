/*
 * Carries the main window's state between sessions: LoadSettings reads the store and applies it,
 * SaveSettings writes it back. Loading settles the document and its position first, then sound,
 * layout, colours, panels, font and window size, largely through click handlers and setters of the
 * window. Both sides use the same section and key names, so a key renamed in one must be renamed
 * in the other. SaveStat governs both: when it is false, loading neither reopens the document nor
 * restores the window size, and saving writes that flag alone.
 */
#include "app/TForm1.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/FileView.h"
#include "settings_dialog/TForm2_Nastroy.h"
#include "source/BookProgressDialog.h"
#include "source/DocumentOpening.h"
#include "source/DocumentTexts.h"
#include "source/RecentFiles.h"
#include "store/RegOrIni.h"
#include "store/SettingsRanges.h"
#include "text/Text.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace sr = settingsranges;

namespace {

// The minimized flag is tested first because Qt can set it together with the maximized one; such a
// window gives 1. A normal window, or one that is just full screen, gives 0. LoadSettings compares
// against the same numbers.
int windowStateNumber(Qt::WindowStates state) {
    if (state & Qt::WindowMinimized) return 1;
    if (state & Qt::WindowMaximized) return 2;
    return 0;
}

} // namespace

// A missing key falls back to the default given at its read, so a first start takes the same path
// as a later one. With SaveStat false the remaining settings are still read and applied.
void TForm1::LoadSettings() {
    // Declared outside the inner block, so it outlives store and still stands while
    // UpdateRecentFiles runs at the end.
    platform::StoreBatch oneCommit;
    bool opened = false;
    {
        TRegOrIni store;
        OpenDialog1.FileName = store.ReadString("Files", "PreviousFile", "");
        SaveStat = store.ReadBool("Global", "SaveStat", true);
        // Overrides the stored flag for this session: the condition below then skips the document,
        // and SaveSettings stops after writing the flag.
        if (StoreMode == "notsave") SaveStat = false;
        OpenStartFile = store.ReadBool("Global", "OpenStartFile", true);
        int kod = store.ReadInteger("Files", "PreviousFileKOD", 0);
        std::optional<documentopening::PreparedDocument> document;
        if (OpenStartFile && SaveStat && !OpenDialog1.FileName.empty()) {
            // The dialog lives in this block alone, so it is gone before Reader.Open and the
            // display work below.
            BookProgressDialog progress(this);
            document = documentopening::PrepareDocument(
                OpenDialog1.FileName, kod, {StoreMode != "notsave", progress.Callback()});
        }
        // Preparation and the reader can each fail; either way Pozic, WWord and TextLength keep
        // their earlier values and opened stays false.
        if (document && Reader.Open(document->readerPath, document->kod)) {
            // Preparation may settle on another encoding than the stored one, and
            // ShowDocumentOpened must get the one in use.
            kod = document->kod;
            opened = true;
            setWindowTitle(documenttexts::Caption(OpenDialog1.FileName));
            TextLength = Reader.CharCount();
            // Pozic is one ahead of the reader's index: a stored 120 seeks to 119, and with 0
            // there is no seek at all.
            Pozic = sr::Count(store.ReadInt64("Files", "PreviousFilePozic", 0));
            WWord = sr::Count(store.ReadInt64("Files", "PreviousFileWWord", 0));
            // A position beyond a document that has since grown shorter stays as stored:
            // the next start finds the end reached and begins again at the first character.
            if (Pozic > 0) Reader.Seek(Pozic - 1);
            ShowDocumentOpened(kod, false);
        }

        Face().SetSaund(store.ReadBool("Interfeis", "Saund", true));

        Ravnen_Status = sr::Alignment(store.ReadInteger("Interfeis", "Ravnen_Status", 0));
        // The click handlers apply the choice as a menu click would; 0, the default for a missing
        // key, ends in V_R_ShirinaClick.
        switch (Ravnen_Status) {
        case 1:
            V_R_CentrClick();
            break;
        case 2:
            V_R_LeftClick();
            break;
        case 3:
            V_R_RaitClick();
            break;
        default:
            V_R_ShirinaClick();
            break;
        }

        WordsT = sr::Limit(store.ReadInteger("Interfeis", "WordsT", sr::kNoLimit));
        LinesT = sr::Limit(store.ReadInteger("Interfeis", "LinesT", sr::kNoLimit));
        SimvolT = sr::Limit(store.ReadInteger("Interfeis", "SimvolT", sr::kNoLimit));

        if (sr::DisplayMode(store.ReadInteger("Interfeis", "Regim_skrol", 0)) == 1)
            R_S_SkrolingClick();
        else
            R_S_EcranClick();

        SetFonColor(sr::Colour(store.ReadInteger("Interfeis", "FonColor", clBlack)));
        ApplyFonColor();

        // The handler runs on a false answer. A stored true leaves the panel as it stands, and so
        // does a missing key while the menu item is checked.
        if (!store.ReadBool("Interfeis", "PanelButton", ui.V_Buton->isChecked())) V_ButonClick();
        if (!store.ReadBool("Interfeis", "PanelMetranom", ui.V_Metranom->isChecked()))
            V_MetranomClick();
        if (!store.ReadBool("Interfeis", "StatusBar", ui.V_Status->isChecked())) V_StatusClick();

        // Seconds from earlier sessions, the base to which SaveSettings adds this one; a negative
        // stored number counts as 0.
        TimePrevedSeans = std::max(0, store.ReadInteger("Interfeis", "TimePrevedSeans", 0));
        SetSpid(sr::Spid(store.ReadInteger("Regim", "Spid", 500)));
        SpidAccount = store.ReadInteger("Regim", "SpidAccount", 0);

        PoleInterval = store.ReadInteger("Interfeis", "Pole.interval", 0);
        PoleBottom = store.ReadInteger("Interfeis", "Pole.PoleBottom", 14);
        PoleTop = store.ReadInteger("Interfeis", "Pole.PoleTop", 14);
        PoleLeft = store.ReadInteger("Interfeis", "Pole.PoleLeft", 14);
        PoleRait = store.ReadInteger("Interfeis", "Pole.PoleRait", 14);

        // The font is put together locally and handed over whole, so the window does not pass
        // through half-changed fonts.
        TFont font = ReadingFont();
        // The mask keeps the low eight bits: 204 stays 204, 256 becomes 0 and -1 becomes 255.
        font.Charset = store.ReadInteger("Font", "Charset", 1) & 0xFF;
        font.Color = sr::Colour(store.ReadInteger("Font", "Color", clLime));
        font.SetHeight(store.ReadInteger("Font", "Height", -24));
        font.Name = store.ReadString("Font", "Name", "MS Sans Serif");
        font.Pitch = store.ReadInteger("Font", "Pitch", 0);
        // Applied after the height, the size decides.
        font.SetSize(store.ReadInteger("Font", "Size", 18));
        // SaveSettings writes these same four keys one by one, so a new style needs an entry in
        // both places.
        const std::pair<const char*, unsigned> styles[] = {
            {"fsBold", fsBold},
            {"fsItalic", fsItalic},
            {"fsUnderline", fsUnderline},
            {"fsStrikeOut", fsStrikeOut},
        };
        for (const auto& [key, bit] : styles)
            if (store.ReadBool("Font", key, false)) font.Style |= bit;
        SetReadingFont(font);

        SaveSize = store.ReadBool("Global", "SaveSize", true);
        SaveReestr = store.ReadBool("Global", "SaveReestr", false);
        SaveINI = store.ReadBool("Global", "SaveINI", true);
        FileString = sr::RecentCount(store.ReadInteger("Files", "FileString", 4));

        // The stored window state and size are applied only while SaveSize is false; otherwise the
        // window keeps what it has.
        if (!SaveSize && SaveStat) {
            const int state = store.ReadInteger("Interfeis", "WindowState", 0);
            if (state == 2) {
                setWindowState(Qt::WindowMaximized);
            } else if (state == 1) {
                setWindowState(Qt::WindowMinimized);
            } else {
                SetWidth(
                    sr::AtLeast(store.ReadInteger("Interfeis", "Width", 640), kConstraintWidth));
                SetHeight(
                    sr::AtLeast(store.ReadInteger("Interfeis", "Height", 480), kConstraintHeight));
            }
        }
    }
    // Runs after store has been destroyed but inside the batch, and learns whether the previous
    // document really opened.
    UpdateRecentFiles(opened);
}

void TForm1::SaveSettings() {
    TRegOrIni store;
    // Written before the early return, so that switching saving off is itself remembered; the
    // other keys then keep what an earlier session stored.
    store.WriteBool("Global", "SaveStat", SaveStat);
    if (!SaveStat) return;

    // The four keys are written together or not at all, so the stored position and encoding belong
    // to the stored path.
    if (ui.N5->isEnabled() && !ClipboardIsDocument() &&
        recent::Storable(store, OpenDialog1.FileName)) {
        store.WriteString("Files", "PreviousFile", OpenDialog1.FileName);
        store.WriteInt64("Files", "PreviousFilePozic", Pozic);
        store.WriteInt64("Files", "PreviousFileWWord", WWord);
        store.WriteInteger("Files", "PreviousFileKOD", Reader.GetEncoding());
    }

    store.WriteBool("Interfeis", "Saund", Face().Saund());
    store.WriteInteger("Interfeis", "Ravnen_Status", Ravnen_Status);
    store.WriteInteger("Interfeis", "Regim_skrol", Regim_skrol);
    store.WriteInteger("Interfeis", "WordsT", WordsT);
    store.WriteInteger("Interfeis", "LinesT", LinesT);
    store.WriteInteger("Interfeis", "SimvolT", SimvolT);
    store.WriteInteger("Interfeis", "FonColor", FonColor());
    store.WriteBool("Interfeis", "PanelButton", ui.V_Buton->isChecked());
    store.WriteBool("Interfeis", "PanelMetranom", ui.V_Metranom->isChecked());
    store.WriteBool("Interfeis", "StatusBar", ui.V_Status->isChecked());
    // The total reading time saturates instead of wrapping past the stored integer's range.
    const std::int64_t totalSeconds =
        (platform::msClock() - StartClock) / 1000 + std::int64_t{TimePrevedSeans};
    store.WriteInteger("Interfeis", "TimePrevedSeans",
                       static_cast<int>(std::clamp<std::int64_t>(
                           totalSeconds, 0, std::numeric_limits<std::int32_t>::max())));

    store.WriteInteger("Regim", "Spid", static_cast<int>(Spid()));
    // The dialog object may not exist; its two stored values are then left as they are.
    if (Form2_Nastroy) {
        store.WriteBool("Regim", "acceleration", Form2_Nastroy->acceleration);
        store.WriteInteger("Regim", "accelerationInterval", Form2_Nastroy->accelerationInterval);
    }
    store.WriteInteger("Regim", "SpidAccount", SpidAccount);

    store.WriteInteger("Interfeis", "Pole.interval", PoleInterval);
    store.WriteInteger("Interfeis", "Pole.PoleBottom", PoleBottom);
    store.WriteInteger("Interfeis", "Pole.PoleTop", PoleTop);
    store.WriteInteger("Interfeis", "Pole.PoleLeft", PoleLeft);
    store.WriteInteger("Interfeis", "Pole.PoleRait", PoleRait);

    const TFont font = ReadingFont();
    store.WriteInteger("Font", "Charset", font.Charset);
    store.WriteInteger("Font", "Color", font.Color);
    store.WriteInteger("Font", "Height", font.Height());
    store.WriteString("Font", "Name", font.Name);
    store.WriteInteger("Font", "Pitch", font.Pitch);
    store.WriteInteger("Font", "Size", font.Size());
    store.WriteBool("Font", "fsBold", font.Style & fsBold);
    store.WriteBool("Font", "fsItalic", font.Style & fsItalic);
    store.WriteBool("Font", "fsUnderline", font.Style & fsUnderline);
    store.WriteBool("Font", "fsStrikeOut", font.Style & fsStrikeOut);

    store.WriteBool("Global", "SaveSize", SaveSize);
    store.WriteBool("Global", "OpenStartFile", OpenStartFile);
    store.WriteBool("Global", "SaveReestr", SaveReestr);
    store.WriteBool("Global", "SaveINI", SaveINI);
    store.WriteInteger("Files", "FileString", FileString);

    const int state = windowStateNumber(windowState());
    store.WriteInteger("Interfeis", "WindowState", state);
    // A maximized or minimized window leaves the stored Width and Height alone, so the last normal
    // size is not overwritten by the size of a special state.
    if (state == 0) {
        store.WriteInteger("Interfeis", "Width", Width());
        store.WriteInteger("Interfeis", "Height", Height());
    }
}
