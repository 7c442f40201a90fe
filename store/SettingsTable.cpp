/*
 * Moves settings between a StoredSettings record and a TRegOrIni store, driven by one table that
 * gives each setting its section, key, place in the record, default, range function, owner and
 * save condition. Load walks the table and passes each read through the row's range; Save walks it
 * again and writes the rows whose condition holds. The type of the place in the record selects the
 * store call, so a row's default must have that type. Flag rows live in a map instead of a member.
 * The table and the default record are built once and shared.
 */
#include "store/SettingsTable.h"

#include "platform/TColor.h"
#include "store/RegOrIni.h"
#include "store/SettingsRanges.h"

#include <cstdlib>
#include <utility>

namespace sr = settingsranges;

namespace settingstable {

namespace {

using S = StoredSettings;
using O = SettingOwner;
using W = SavedWhen;
// The range entry of rows whose value is taken as read: readValue finds no function in it and
// returns what the store gave.
constexpr std::monostate kAny{};

// Row order is the order in which Load reads and Save writes. The exact type of each default
// matters, because readValue fetches it with std::get: a plain 0 in place of std::int64_t{0} would
// select the int alternative and throw std::bad_variant_access on load. Section and key together
// must be unique, since they address the store entry and RowOfKey stops at the first match.
std::vector<SettingRow> makeRows() {
    return {
        {"Global", "SaveStat", &S::SaveStat, true, kAny, O::Storage, W::Always},
        {"Files", "PreviousFile", &S::PreviousFile, std::string(), kAny, O::Documents,
         W::WithDocument},
        {"Files", "PreviousFilePozic", &S::PreviousFilePozic, std::int64_t{0}, &sr::Count,
         O::Documents, W::WithDocument},
        {"Files", "PreviousFileWWord", &S::PreviousFileWWord, std::int64_t{0}, &sr::Count,
         O::Documents, W::WithDocument},
        // 0: detect the encoding.
        {"Files", "PreviousFileKOD", &S::PreviousFileKOD, 0, kAny, O::Documents, W::WithDocument},
        {"Interfeis", "Saund", &S::Saund, true, kAny, O::Metronome, W::IfSaving},
        {"Interfeis", "Ravnen_Status", &S::Ravnen_Status, 0, &sr::Alignment, O::TextView,
         W::IfSaving},
        {"Interfeis", "Regim_skrol", &S::Regim_skrol, 0, &sr::DisplayMode, O::TextView,
         W::IfSaving},
        {"Interfeis", "WordsT", &S::WordsT, sr::kNoLimit, &sr::Limit, O::TextView, W::IfSaving},
        {"Interfeis", "LinesT", &S::LinesT, sr::kNoLimit, &sr::Limit, O::TextView, W::IfSaving},
        {"Interfeis", "SimvolT", &S::SimvolT, sr::kNoLimit, &sr::Limit, O::TextView, W::IfSaving},
        {"Interfeis", "FonColor", &S::FonColor, int{clBlack}, &sr::Colour, O::TextView,
         W::IfSaving},
        {"Interfeis", "PanelButton", &S::PanelButton, true, kAny, O::Window, W::IfSaving},
        {"Interfeis", "PanelMetranom", &S::PanelMetranom, true, kAny, O::Window, W::IfSaving},
        {"Interfeis", "StatusBar", &S::StatusBar, true, kAny, O::Window, W::IfSaving},
        {"Interfeis", "TimePrevedSeans", &S::TimePrevedSeans, 0, &sr::NotNegative, O::Statistics,
         W::IfSaving},
        // 120 beats per minute.
        {"Regim", "Spid", &S::Spid, 500, &sr::Spid, O::Metronome, W::IfSaving},
        {"Regim", "acceleration", &S::acceleration, false, kAny, O::Dialog, W::WithDialog},
        {"Regim", "accelerationInterval", &S::accelerationInterval, 20, &sr::AccelerationInterval,
         O::Dialog, W::WithDialog},
        // 0: words per minute, otherwise letters per minute.
        {"Regim", "SpidAccount", &S::SpidAccount, 0, kAny, O::Statistics, W::IfSaving},
        {"Interfeis", "Pole.interval", &S::PoleInterval, 0, kAny, O::TextView, W::IfSaving},
        {"Interfeis", "Pole.PoleBottom", &S::PoleBottom, sr::kDesignedMargin, kAny, O::TextView,
         W::IfSaving},
        {"Interfeis", "Pole.PoleTop", &S::PoleTop, sr::kDesignedMargin, kAny, O::TextView,
         W::IfSaving},
        {"Interfeis", "Pole.PoleLeft", &S::PoleLeft, sr::kDesignedMargin, kAny, O::TextView,
         W::IfSaving},
        {"Interfeis", "Pole.PoleRait", &S::PoleRait, sr::kDesignedMargin, kAny, O::TextView,
         W::IfSaving},
        // DEFAULT_CHARSET.
        {"Font", "Charset", &S::FontCharset, 1, &sr::Charset, O::TextView, W::IfSaving},
        {"Font", "Color", &S::FontColor, int{clLime}, &sr::Colour, O::TextView, W::IfSaving},
        {"Font", "Height", &S::FontHeight, -24, kAny, O::TextView, W::IfSaving},
        {"Font", "Name", &S::FontName, std::string("MS Sans Serif"), kAny, O::TextView,
         W::IfSaving},
        // The default pitch.
        {"Font", "Pitch", &S::FontPitch, 0, kAny, O::TextView, W::IfSaving},
        {"Font", "Size", &S::FontSize, 18, kAny, O::TextView, W::IfSaving},
        {"Font", "fsBold", &S::fsBold, false, kAny, O::TextView, W::IfSaving},
        {"Font", "fsItalic", &S::fsItalic, false, kAny, O::TextView, W::IfSaving},
        {"Font", "fsUnderline", &S::fsUnderline, false, kAny, O::TextView, W::IfSaving},
        {"Font", "fsStrikeOut", &S::fsStrikeOut, false, kAny, O::TextView, W::IfSaving},
        // True: the window's size and state are NOT restored.
        {"Global", "SaveSize", &S::SaveSize, true, kAny, O::Storage, W::IfSaving},
        {"Global", "OpenStartFile", &S::OpenStartFile, true, kAny, O::Storage, W::IfSaving},
        {"Global", "SaveReestr", &S::SaveReestr, false, kAny, O::Storage, W::IfSaving},
        // The store's own decision reads this flag with the default false.
        {"Global", "SaveINI", &S::SaveINI, true, kAny, O::Storage, W::IfSaving},
        {"Files", "FileString", &S::FileString, 4, &sr::RecentCount, O::Documents, W::IfSaving},
        {"Interfeis", "WindowState", &S::WindowState, 0, kAny, O::Window, W::IfSaving},
        // The window's minimum size is the window's to apply.
        {"Interfeis", "Width", &S::Width, 640, kAny, O::Window, W::WithNormalWindow},
        {"Interfeis", "Height", &S::Height, 480, kAny, O::Window, W::WithNormalWindow},
        // Where the Open dialog was left; the dialog fits a stored size to the screen.
        {"Files", "OpenDialog.Width", &S::OpenDialogWidth, 0, &sr::NotNegative, O::Documents,
         W::WithOpenDialog},
        {"Files", "OpenDialog.Height", &S::OpenDialogHeight, 0, &sr::NotNegative, O::Documents,
         W::WithOpenDialog},
        {"Files", "OpenDialog.Folder", &S::OpenDialogFolder, std::string(), kAny, O::Documents,
         W::WithOpenDialog},
        // Read and written by the settings dialog, in this order, when it is built and
        // destroyed. The rest is seconds; the dialog limits it to one interval.
        {"Regim", "accelerationRest", &S::accelerationRest, 20.0, kAny, O::Dialog, W::ByOwner},
        {"Interfeis", "MishenObod", &S::MishenObod, int{clMaroon}, kAny, O::Dialog, W::ByOwner},
        {"Interfeis", "MishenCentr", &S::MishenCentr, int{clNavy}, kAny, O::Dialog, W::ByOwner},
        // Empty: the built-in picture.
        {"Interfeis", "FileMishen", &S::FileMishen, std::string(), kAny, O::Dialog, W::ByOwner},
        {"Interfeis", "FormStartInfo", &S::FormStartInfo, true, kAny, O::StartInfo, W::ByOwner},
        // Off: the document's own line breaks do not break screen lines.
        {"Trainer", "ParagraphLines", SettingRow::Flag{}, false, kAny, O::TextView, W::IfSaving},
        // Off: no comprehension check after a run, and the tempo does not follow its score.
        {"Trainer", "ComprehensionCheck", SettingRow::Flag{}, false, kAny, O::Comprehension,
         W::IfSaving},
        {"Trainer", "PaceByComprehension", SettingRow::Flag{}, false, kAny, O::Comprehension,
         W::IfSaving},
    };
}

// T is the type of the place being filled; Flag rows come through as bool. The default goes to the
// store call, and the range function then runs on whatever comes back, a default included. Only
// the two integer branches look at the range, so one given to a bool, string or double row would
// have no effect.
template <typename T>
T readValue(TRegOrIni& store, const SettingRow& row) {
    const T def = std::get<T>(row.defaultValue);
    if constexpr (std::is_same_v<T, bool>) {
        return store.ReadBool(row.section, row.key, def);
    } else if constexpr (std::is_same_v<T, int>) {
        const int v = store.ReadInteger(row.section, row.key, def);
        // An out-of-range value becomes what the range function says, not the row's default: a
        // stored Ravnen_Status of 7 reads as 2 although its default is 0, and a stored Spid of 50
        // reads as 120. A function of the other integer signature is not found by get_if and would
        // be skipped without an error.
        if (auto range = std::get_if<int (*)(int)>(&row.range)) return (*range)(v);
        return v;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        const std::int64_t v = store.ReadInt64(row.section, row.key, def);
        if (auto range = std::get_if<std::int64_t (*)(std::int64_t)>(&row.range))
            return (*range)(v);
        return v;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return store.ReadString(row.section, row.key, def);
    } else {
        return store.ReadFloat(row.section, row.key, def);
    }
}

// Stores the value as it stands. No range is applied on the way out, so an out-of-range field
// reaches the store and is corrected by the next read.
template <typename T>
void writeValue(TRegOrIni& store, const SettingRow& row, const T& value) {
    if constexpr (std::is_same_v<T, bool>)
        store.WriteBool(row.section, row.key, value);
    else if constexpr (std::is_same_v<T, int>)
        store.WriteInteger(row.section, row.key, value);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        store.WriteInt64(row.section, row.key, value);
    else if constexpr (std::is_same_v<T, std::string>)
        store.WriteString(row.section, row.key, value);
    else
        store.WriteFloat(row.section, row.key, value);
}

// Calls f with the place of a row's value in values: its field, or its entry in Flags (in a
// const record a copy, off when missing).
template <typename Values, typename F>
void withValue(Values& values, const SettingRow& row, F&& f) {
    // The visitor is compiled for each alternative of the field, so f has to be generic over all
    // the value types, as the callers' auto lambdas are.
    std::visit(
        [&](auto field) {
            if constexpr (std::is_same_v<decltype(field), SettingRow::Flag>) {
                if constexpr (std::is_const_v<Values>) {
                    // find is used because operator[] would insert a missing entry, which a const
                    // map does not allow.
                    const auto it = values.Flags.find(KeyOf(row));
                    const bool on = it != values.Flags.end() && it->second;
                    f(on);
                } else {
                    // Inserts the entry when it is missing, so after Load or DefaultSettings each
                    // Flag row has one.
                    f(values.Flags[KeyOf(row)]);
                }
            } else {
                f(values.*field);
            }
        },
        row.field);
}

// Decides whether Save writes a row. With SaveStat off only the Always row passes, which is
// SaveStat itself; that way the choice to stop saving is still stored and found by the next Load.
// A new condition needs its own case here, otherwise its rows reach the final return and are
// silently left out.
bool writes(const SettingRow& row, const StoredSettings& values, const SaveScope& scope) {
    switch (row.saved) {
    case W::Always:
        return true;
    case W::IfSaving:
        return values.SaveStat;
    case W::WithDocument:
        return values.SaveStat && scope.document;
    case W::WithDialog:
        return values.SaveStat && scope.dialog;
    case W::WithNormalWindow:
        return values.SaveStat && scope.normalWindow;
    case W::WithOpenDialog:
        return values.SaveStat && scope.openDialog;
    // Save leaves these rows alone. Write can still store them, because it does not ask this
    // function.
    case W::ByOwner:
        break;
    }
    return false;
}

} // namespace

// A function-local static is built on the first call, whatever the order of static initialization
// elsewhere, and is not changed afterwards. RowOf and RowOfKey hand out references and pointers
// into it, so they stay valid once obtained.
const std::vector<SettingRow>& Rows() {
    static const std::vector<SettingRow> rows = makeRows();
    return rows;
}

// The comparison covers both the alternative and the member pointer, so fields of different types
// cannot be confused. A Flag row names no member and has to be looked up by its key through
// RowOfKey.
const SettingRow& RowOf(const SettingRow::Field& field) {
    for (const SettingRow& row : Rows())
        if (row.field == field) return row;
    // Every field has a row (the table test checks it); reaching here is a programming error.
    std::abort();
}

// Gives for example "Trainer/ParagraphLines". The same text is the key in the Flags map, so
// renaming a row's section or key moves its map entry as well as its place in the store.
std::string KeyOf(const SettingRow& row) {
    return std::string(row.section) + "/" + row.key;
}

// Matches the whole joined name, with case significant. The result is null for an unknown key, so
// callers have to check it.
const SettingRow* RowOfKey(std::string_view key) {
    for (const SettingRow& row : Rows())
        if (KeyOf(row) == key) return &row;
    return nullptr;
}

// The result holds the same alternative as the field's type. The record is const here, so a
// missing flag comes back as false and is not added to the map.
SettingRow::Value ValueOf(const StoredSettings& values, const SettingRow& row) {
    SettingRow::Value value;
    withValue(values, row, [&](const auto& v) { value = v; });
    return value;
}

// The variant must hold exactly the field's type: an int offered for a std::int64_t field throws
// std::bad_variant_access instead of converting. The row's range is not applied, so the value is
// kept as given.
void SetValue(StoredSettings& values, const SettingRow& row, const SettingRow::Value& value) {
    withValue(values, row, [&](auto& v) { v = std::get<std::remove_cvref_t<decltype(v)>>(value); });
}

// Each place that has a row is overwritten with the row's default, so what StoredSettings sets up
// by itself counts only for members without a row. The store is not consulted.
const StoredSettings& DefaultSettings() {
    static const StoredSettings defaults = [] {
        StoredSettings s;
        for (const SettingRow& row : Rows())
            SetValue(s, row, row.defaultValue);
        return s;
    }();
    return defaults;
}

// Save conditions play no part in loading: ByOwner rows are read too, and a stored SaveStat of
// false does not hold back the other rows. The type of the reference handed to the lambda picks
// the readValue instance, and the result is assigned in place.
StoredSettings Load(TRegOrIni& store) {
    StoredSettings s;
    for (const SettingRow& row : Rows())
        withValue(s, row,
                  [&](auto& v) { v = readValue<std::remove_cvref_t<decltype(v)>>(store, row); });
    return s;
}

// SaveStat is taken from the record being saved, not from the store. A skipped row is neither
// written nor deleted here, so the store keeps what it had for that key.
void Save(TRegOrIni& store, const StoredSettings& values, const SaveScope& scope) {
    for (const SettingRow& row : Rows()) {
        if (!writes(row, values, scope)) continue;
        withValue(values, row, [&](const auto& v) { writeValue(store, row, v); });
    }
}

// Reads one setting without a whole record, with the same default and range as Load. T follows
// from the member pointer, and a member without a row ends in the abort of RowOf.
template <typename T>
T Read(TRegOrIni& store, T StoredSettings::*field) {
    return readValue<T>(store, RowOf(field));
}

// Writes one setting whatever its save condition and whatever SaveStat says, so a caller who wants
// those respected must check them first. T is deduced from both the pointer and the value, so an
// int passed for a std::int64_t field does not compile.
template <typename T>
void Write(TRegOrIni& store, T StoredSettings::*field, const T& value) {
    writeValue(store, RowOf(field), value);
}

// The template bodies are in this source file, so other sources can link only to the types
// instantiated here. A further value type needs a line for Read and one for Write, and its own
// branch in readValue and writeValue, or it would fall into the floating-point calls.
template bool Read(TRegOrIni&, bool StoredSettings::*);
template int Read(TRegOrIni&, int StoredSettings::*);
template std::int64_t Read(TRegOrIni&, std::int64_t StoredSettings::*);
template std::string Read(TRegOrIni&, std::string StoredSettings::*);
template double Read(TRegOrIni&, double StoredSettings::*);
template void Write(TRegOrIni&, bool StoredSettings::*, const bool&);
template void Write(TRegOrIni&, int StoredSettings::*, const int&);
template void Write(TRegOrIni&, std::int64_t StoredSettings::*, const std::int64_t&);
template void Write(TRegOrIni&, std::string StoredSettings::*, const std::string&);
template void Write(TRegOrIni&, double StoredSettings::*, const double&);

// The base font is a copy, so the caller's font stays as it was, and properties not set here keep
// the base's values. Style bits are added to those the base already has.
TFont FontOf(const StoredSettings& values, TFont base) {
    base.Charset = values.FontCharset;
    base.Color = values.FontColor;
    base.SetHeight(values.FontHeight);
    base.Name = values.FontName;
    base.Pitch = values.FontPitch;
    // Applied after the height, the size decides.
    base.SetSize(values.FontSize);
    if (values.fsBold) base.Style |= fsBold;
    if (values.fsItalic) base.Style |= fsItalic;
    if (values.fsUnderline) base.Style |= fsUnderline;
    if (values.fsStrikeOut) base.Style |= fsStrikeOut;
    return base;
}

// The values are matched by position, so their order has to follow TextMargins; SetMargins does
// the reverse by name.
TextMargins MarginsOf(const StoredSettings& values) {
    return {values.PoleTop, values.PoleBottom, values.PoleLeft, values.PoleRait,
            values.PoleInterval};
}

// Changes only the record; the margins reach the store with the next Save that has SaveStat on.
void SetMargins(StoredSettings& values, const TextMargins& margins) {
    values.PoleTop = margins.Top;
    values.PoleBottom = margins.Bottom;
    values.PoleLeft = margins.Left;
    values.PoleRait = margins.Rait;
    values.PoleInterval = margins.Interval;
}

// The counterpart of FontOf, again touching only the record. Height and size are both taken from
// the same font, which keeps the pair consistent when FontOf applies one after the other.
void SetFont(StoredSettings& values, const TFont& font) {
    values.FontCharset = font.Charset;
    values.FontColor = font.Color;
    values.FontHeight = font.Height();
    values.FontName = font.Name;
    values.FontPitch = font.Pitch;
    values.FontSize = font.Size();
    // The masked style converts to true when the bit is set and to false otherwise, so a style the
    // font lacks is also cleared in the record.
    values.fsBold = font.Style & fsBold;
    values.fsItalic = font.Style & fsItalic;
    values.fsUnderline = font.Style & fsUnderline;
    values.fsStrikeOut = font.Style & fsStrikeOut;
}

} // namespace settingstable
