#pragma once

#include "platform/TFont.h"
#include "store/TextMargins.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class TRegOrIni;

// Every stored setting as a plain value. The names follow the keys (the font's get a "Font"
// prefix where the key alone would be ambiguous). The values come from the table below;
// a default-constructed record holds zeros, DefaultSettings() the defaults.
struct StoredSettings {
    // Global
    bool SaveStat = false;
    bool OpenStartFile = false;
    bool SaveSize = false;
    bool SaveReestr = false;
    bool SaveINI = false;
    // Files: the current document (the numbered entries are the recent list's own).
    std::string PreviousFile;
    std::int64_t PreviousFilePozic = 0;
    std::int64_t PreviousFileWWord = 0;
    int PreviousFileKOD = 0;
    int FileString = 0;
    // The Open dialog's size and the folder it showed last (0 x 0 and empty: none yet).
    int OpenDialogWidth = 0;
    int OpenDialogHeight = 0;
    std::string OpenDialogFolder;
    // Interfeis
    bool Saund = false;
    int Ravnen_Status = 0;
    int Regim_skrol = 0;
    int WordsT = 0;
    int LinesT = 0;
    int SimvolT = 0;
    int FonColor = 0;
    bool PanelButton = false;
    bool PanelMetranom = false;
    bool StatusBar = false;
    int TimePrevedSeans = 0;
    int PoleInterval = 0;
    int PoleBottom = 0;
    int PoleTop = 0;
    int PoleLeft = 0;
    int PoleRait = 0;
    int WindowState = 0; // 0 normal, 1 minimised, 2 maximised
    int Width = 0;
    int Height = 0;
    int MishenObod = 0;
    int MishenCentr = 0;
    std::string FileMishen;
    bool FormStartInfo = false;
    // Regim
    int Spid = 0;
    bool acceleration = false;
    int accelerationInterval = 0;
    int SpidAccount = 0;
    double accelerationRest = 0;
    // Font
    int FontCharset = 0;
    int FontColor = 0;
    int FontHeight = 0;
    std::string FontName;
    int FontPitch = 0;
    int FontSize = 0;
    bool fsBold = false;
    bool fsItalic = false;
    bool fsUnderline = false;
    bool fsStrikeOut = false;
    // The on/off settings of flag rows (SettingRow::Flag), by "Section/Key"; a key missing
    // here is off.
    std::map<std::string, bool> Flags;

    bool operator==(const StoredSettings&) const = default;
};

// Who keeps a setting while the program runs.
enum class SettingOwner {
    Storage,       // where and whether settings are saved
    Documents,     // the current document and the recent list
    TextView,      // limits, alignment, mode, margins, colours, font
    Metronome,     // tempo and click
    Statistics,    // reading-speed unit, total reading time
    Window,        // panels, window size and state
    Dialog,        // the settings dialog: acceleration and the target's look
    StartInfo,     // the start-info window
    Comprehension, // the comprehension check
};

// When the exit save writes a row.
enum class SavedWhen {
    Always,           // even when saving is switched off
    IfSaving,         // when SaveStat is on
    WithDocument,     // ... and a stored document is loaded
    WithDialog,       // ... and the settings dialog exists
    WithNormalWindow, // ... and the window is neither minimised nor maximised
    WithOpenDialog,   // ... and the Open dialog was shown in this run
    ByOwner,          // never by the exit save: the owner writes it itself
};

enum class SettingType { Bool, Int, Int64, String, Float };

struct SettingRow {
    // An on/off setting kept under its key in StoredSettings::Flags rather than in a field of
    // its own, so that adding one takes its row alone. Such a row is found by its key
    // (RowOfKey), never by its field.
    struct Flag {
        friend bool operator==(Flag, Flag) { return false; }
    };
    using Field =
        std::variant<bool StoredSettings::*, int StoredSettings::*, std::int64_t StoredSettings::*,
                     std::string StoredSettings::*, double StoredSettings::*, Flag>;
    using Value = std::variant<bool, int, std::int64_t, std::string, double>;
    // A loaded value outside its meaningful range becomes the nearest sound one.
    using Range = std::variant<std::monostate, int (*)(int), std::int64_t (*)(std::int64_t)>;

    const char* section;
    const char* key;
    Field field;
    Value defaultValue;
    Range range;
    SettingOwner owner;
    SavedWhen saved;

    // Follows from the field: the store operation of that type reads and writes it.
    SettingType Type() const {
        return std::holds_alternative<Flag>(field) ? SettingType::Bool
                                                   : static_cast<SettingType>(field.index());
    }
};

namespace settingstable {

// The rows in the order the exit save writes them (the order keys appear in a new file).
const std::vector<SettingRow>& Rows();
// The row of a field; every field has exactly one.
const SettingRow& RowOf(const SettingRow::Field& field);
// "Section/Key", the name a setting's changes are announced by.
std::string KeyOf(const SettingRow& row);
// The row of such a name; none for a name without a row.
const SettingRow* RowOfKey(std::string_view key);
// A row's value in a record, whether a field or a flag holds it, and its change.
SettingRow::Value ValueOf(const StoredSettings& values, const SettingRow& row);
void SetValue(StoredSettings& values, const SettingRow& row, const SettingRow::Value& value);

const StoredSettings& DefaultSettings();

// Reads every row with its default and range.
StoredSettings Load(TRegOrIni& store);

// What the exit save may write besides the settings themselves.
struct SaveScope {
    bool document = false;     // a stored document is loaded
    bool dialog = false;       // the settings dialog exists
    bool normalWindow = false; // the window is neither minimised nor maximised
    bool openDialog = false;   // the Open dialog was shown
};
// The exit save: SaveStat always; everything else, in row order, only when SaveStat is on
// and the row's condition holds. Rows their owners write are left out.
void Save(TRegOrIni& store, const StoredSettings& values, const SaveScope& scope);

// One row, for the owners that read or write their keys themselves.
template <typename T>
T Read(TRegOrIni& store, T StoredSettings::*field);
template <typename T>
void Write(TRegOrIni& store, T StoredSettings::*field, const T& value);

// The reading font of stored values, built on base: the height is applied before the size,
// so the size decides; stored styles are added to base's, none is removed.
TFont FontOf(const StoredSettings& values, TFont base = TFont());
void SetFont(StoredSettings& values, const TFont& font);
// The margins of stored values, whole.
TextMargins MarginsOf(const StoredSettings& values);
void SetMargins(StoredSettings& values, const TextMargins& margins);

} // namespace settingstable
