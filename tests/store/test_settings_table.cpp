/*
 * Checks the table that ties each stored setting to its section, key, type, default and field in
 * StoredSettings. The first tests compare the table with a list written out by hand and convert
 * between settings and fonts. The SettingsTableStore tests then run once against the INI file and
 * once against the registry: they write through a TRegOrIni object, open a new one and load from
 * it. Together they pin what Save writes under each scope, what Load does with values out of
 * range, and that loading and saving again changes no byte.
 */
#include "platform/NoCase.h"
#include "store/SettingsTable.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/CaseNames.h"

#include <QLocale>
#include <map>
#include <set>

namespace {

namespace st = settingstable;
using S = StoredSettings;

// Turns a default of any type into text so that one map can hold them all. Strings get quotes,
// which keeps an empty default visible as "", and numbers go through to_string, which is why the
// float 20 appears as 20.000000.
std::string defaultText(const SettingRow& row) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // The branches must be chosen at compile time, since a branch meant for another type
            // would not convert to std::string.
            if constexpr (std::is_same_v<T, std::string>)
                return '"' + v + '"';
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "true" : "false";
            else
                return std::to_string(v);
        },
        row.defaultValue);
}

// Every stored key with its type and the default the program has always read it with.
TEST(SettingsTable, HoldsEveryKeyOnceWithItsTypeAndDefault) {
    using T = SettingType;
    // Written out separately from the table on purpose of comparison: a changed key, type or
    // default in the table fails here, and such a change would make values already stored read
    // differently.
    const std::map<std::string, std::pair<SettingType, std::string>> expected = {
        {"Global/SaveStat", {T::Bool, "true"}},
        {"Global/OpenStartFile", {T::Bool, "true"}},
        {"Global/SaveSize", {T::Bool, "true"}},
        {"Global/SaveReestr", {T::Bool, "false"}},
        {"Global/SaveINI", {T::Bool, "true"}},
        {"Files/PreviousFile", {T::String, "\"\""}},
        {"Files/PreviousFilePozic", {T::Int64, "0"}},
        {"Files/PreviousFileWWord", {T::Int64, "0"}},
        {"Files/PreviousFileKOD", {T::Int, "0"}},
        {"Files/FileString", {T::Int, "4"}},
        {"Files/OpenDialog.Width", {T::Int, "0"}},
        {"Files/OpenDialog.Height", {T::Int, "0"}},
        {"Files/OpenDialog.Folder", {T::String, "\"\""}},
        {"Interfeis/Saund", {T::Bool, "true"}},
        {"Interfeis/Ravnen_Status", {T::Int, "0"}},
        {"Interfeis/WordsT", {T::Int, "1000"}},
        {"Interfeis/LinesT", {T::Int, "1000"}},
        {"Interfeis/SimvolT", {T::Int, "1000"}},
        {"Interfeis/Regim_skrol", {T::Int, "0"}},
        {"Interfeis/FonColor", {T::Int, "0"}},
        {"Interfeis/PanelButton", {T::Bool, "true"}},
        {"Interfeis/PanelMetranom", {T::Bool, "true"}},
        {"Interfeis/StatusBar", {T::Bool, "true"}},
        {"Interfeis/TimePrevedSeans", {T::Int, "0"}},
        {"Interfeis/Pole.interval", {T::Int, "0"}},
        {"Interfeis/Pole.PoleBottom", {T::Int, "14"}},
        {"Interfeis/Pole.PoleTop", {T::Int, "14"}},
        {"Interfeis/Pole.PoleLeft", {T::Int, "14"}},
        {"Interfeis/Pole.PoleRait", {T::Int, "14"}},
        {"Interfeis/WindowState", {T::Int, "0"}},
        {"Interfeis/Width", {T::Int, "640"}},
        {"Interfeis/Height", {T::Int, "480"}},
        {"Interfeis/MishenObod", {T::Int, "128"}},
        {"Interfeis/MishenCentr", {T::Int, "8388608"}},
        {"Interfeis/FileMishen", {T::String, "\"\""}},
        {"Interfeis/FormStartInfo", {T::Bool, "true"}},
        {"Trainer/ParagraphLines", {T::Bool, "false"}},
        {"Trainer/ComprehensionCheck", {T::Bool, "false"}},
        {"Trainer/PaceByComprehension", {T::Bool, "false"}},
        {"Regim/Spid", {T::Int, "500"}},
        {"Regim/SpidAccount", {T::Int, "0"}},
        {"Regim/acceleration", {T::Bool, "false"}},
        {"Regim/accelerationInterval", {T::Int, "20"}},
        {"Regim/accelerationRest", {T::Float, "20.000000"}},
        {"Font/Charset", {T::Int, "1"}},
        {"Font/Color", {T::Int, "65280"}},
        {"Font/Height", {T::Int, "-24"}},
        {"Font/Name", {T::String, "\"MS Sans Serif\""}},
        {"Font/Pitch", {T::Int, "0"}},
        {"Font/Size", {T::Int, "18"}},
        {"Font/fsBold", {T::Bool, "false"}},
        {"Font/fsItalic", {T::Bool, "false"}},
        {"Font/fsUnderline", {T::Bool, "false"}},
        {"Font/fsStrikeOut", {T::Bool, "false"}},
    };
    // Holds case-folded names, so two keys that differ just in case count as the same one.
    std::set<std::string> seen;
    std::set<std::size_t> fields;
    for (const SettingRow& row : st::Rows()) {
        const std::string name = std::string(row.section) + "/" + row.key;
        EXPECT_TRUE(seen.insert(platform::foldName(name)).second) << name << " twice";
        const auto it = expected.find(name);
        // Has to stop the test, because the iterator is dereferenced in the next checks.
        ASSERT_NE(it, expected.end()) << name << " is not a stored key";
        EXPECT_EQ(row.Type(), it->second.first) << name;
        EXPECT_EQ(defaultText(row), it->second.second) << name;
        // Each row has its own field, and the field finds its row; a flag row is found by its
        // key, as every row is.
        if (!std::holds_alternative<SettingRow::Flag>(row.field)) {
            // Addresses are compared, so the lookup must hand back the row in the table itself and
            // not an equal copy.
            EXPECT_EQ(&st::RowOf(row.field), &row) << name;
        }
        EXPECT_EQ(st::RowOfKey(name), &row) << name;
    }
    // Each row was found in the expected list and none came twice, so equal counts prove that no
    // expected key is absent from the table.
    EXPECT_EQ(seen.size(), expected.size());
}

TEST(SettingsTable, DefaultsMakeTheFirstRunsFont) {
    // Size and height are stored apart but describe one font: at 96 dots per inch, 18 points are
    // 18 * 96 / 72 = 24 pixels, the -24 below.
    const TFont font = st::FontOf(st::DefaultSettings());
    EXPECT_EQ(font.Name, "MS Sans Serif");
    EXPECT_EQ(font.Color, clLime);
    EXPECT_EQ(font.Size(), 18);
    EXPECT_EQ(font.Height(), -24);
    EXPECT_EQ(font.Charset, 1);
    EXPECT_EQ(font.Pitch, 0);
    EXPECT_EQ(font.Style, 0u);
}

TEST(SettingsTable, FontSizeDecidesAndStylesAreOnlyAdded) {
    StoredSettings s = st::DefaultSettings();
    // Height and size contradict each other on purpose: the size of 10 must win and the -30 must
    // have no effect.
    s.FontHeight = -30;
    s.FontSize = 10;
    s.fsItalic = true;
    TFont base;
    // The settings have fsBold off, yet the bold of the base font must stay. A flag that is off
    // adds nothing and clears nothing, so the result is bold and italic.
    base.Style = fsBold;
    const TFont font = st::FontOf(s, base);
    EXPECT_EQ(font.Size(), 10);
    EXPECT_EQ(font.Style, unsigned{fsBold | fsItalic});
    // Starts from defaults with the styles off, so the bold and italic found afterwards can only
    // have come from SetFont.
    StoredSettings back = st::DefaultSettings();
    st::SetFont(back, font);
    EXPECT_TRUE(back.fsBold && back.fsItalic && !back.fsUnderline);
    EXPECT_EQ(back.FontSize, 10);
}

// The parameter is the name of a store mode, so each test below runs against both places with the
// same expectations.
class SettingsTableStore : public StoreTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // The base class has to set up its directories and store place first; the mode is then
        // forced, so the tests do not depend on how a place would be chosen.
        StoreTest::SetUp();
        storePlace().SetMode(StoreModeNamed(GetParam()));
        // Russian writes 12.5 with a decimal comma. Under this default locale, a number formatted
        // or parsed by locale rules would show up as a wrong stored value.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    void TearDown() override {
        // The default locale is shared by the whole process, so it goes back to C for the tests
        // that follow.
        QLocale::setDefault(QLocale::c());
        StoreTest::TearDown();
    }
    // Gives the raw bytes of the file that the current mode writes to, for comparing two saves.
    std::string stored() {
        return slurp(storePlace().Mode() == StoreMode::registr ? regFile : cur + "Vornalet.ini");
    }
    // Values that mostly differ from the defaults, so a field that Save or Load skips shows up in
    // the comparison. They must also be acceptable to Load, or the round trip would change them.
    static StoredSettings unusual() {
        StoredSettings s = st::DefaultSettings();
        // Must stay true: with it off, Save writes that one flag and nothing else.
        s.SaveStat = true;
        s.OpenStartFile = false;
        s.SaveSize = false;
        s.SaveReestr = true;
        s.PreviousFile = "/books/роман.txt";
        // Above 4,294,967,295, so it survives only if it is kept in 64 bits all the way.
        s.PreviousFilePozic = 5'000'000'000;
        s.PreviousFileWWord = 77;
        s.PreviousFileKOD = 866;
        s.FileString = 7;
        s.OpenDialogWidth = 1100;
        s.OpenDialogHeight = 700;
        s.OpenDialogFolder = "/books/новые";
        s.Saund = false;
        s.Ravnen_Status = 3;
        s.Regim_skrol = 1;
        s.WordsT = 5;
        s.LinesT = 6;
        s.SimvolT = 40;
        s.FonColor = 0x123456;
        s.PanelMetranom = false;
        s.TimePrevedSeans = 3600;
        s.PoleInterval = 3;
        s.PoleTop = 20;
        s.WindowState = 0;
        s.Width = 800;
        s.Height = 600;
        s.Spid = 613;
        s.acceleration = true;
        s.accelerationInterval = 7;
        s.SpidAccount = 1;
        s.FontName = "DejaVu Serif";
        s.FontSize = 12;
        s.FontHeight = -16;
        s.fsUnderline = true;
        return s;
    }
    // Turns on all four optional scopes; an empty {} in their place leaves their keys unwritten.
    static constexpr st::SaveScope kAll{true, true, true, true};
};

TEST_P(SettingsTableStore, AnEmptyStoreLoadsTheDefaults) {
    TRegOrIni store;
    EXPECT_EQ(st::Load(store), st::DefaultSettings());
}

// What the exit save writes the next start reads back, and saving what was loaded stores the
// same bytes again.
TEST_P(SettingsTableStore, LoadThenSaveStoresTheSameBytes) {
    // Each step has a TRegOrIni object of its own, so the load works from what reached the store
    // and not from the object that saved it.
    const StoredSettings values = unusual();
    {
        TRegOrIni store;
        st::Save(store, values, kAll);
    }
    const std::string first = stored();
    StoredSettings loaded;
    {
        TRegOrIni store;
        loaded = st::Load(store);
    }
    EXPECT_EQ(loaded, values);
    {
        TRegOrIni store;
        st::Save(store, loaded, kAll);
    }
    EXPECT_EQ(stored(), first);
}

TEST_P(SettingsTableStore, SavingOffWritesOnlyThatFlagAndScopesLeaveTheirKeys) {
    StoredSettings values = unusual();
    values.SaveStat = false;
    {
        TRegOrIni store;
        st::Save(store, values, kAll);
        EXPECT_FALSE(store.ReadBool("Global", "SaveStat", true));
        // The -1 passed as default comes back, which proves that the key was not written, as a
        // stored Spid would read 613.
        EXPECT_EQ(store.ReadInteger("Regim", "Spid", -1), -1);
    }
    values.SaveStat = true;
    {
        TRegOrIni store;
        // Without scopes the ordinary settings such as Spid are still written, while the keys of
        // the file position, window size, acceleration and Open dialog are left out.
        st::Save(store, values, {});
        EXPECT_EQ(store.ReadInteger("Regim", "Spid", -1), 613);
        for (const char* key : {"PreviousFile", "PreviousFilePozic", "PreviousFileKOD"})
            EXPECT_EQ(store.ReadString("Files", key, "<none>"), "<none>") << key;
        EXPECT_EQ(store.ReadInteger("Interfeis", "Width", -1), -1);
        EXPECT_EQ(store.ReadInteger("Regim", "accelerationInterval", -1), -1);
        // The Open dialog's place only once the dialog was shown.
        for (const char* key : {"OpenDialog.Width", "OpenDialog.Height", "OpenDialog.Folder"})
            EXPECT_EQ(store.ReadString("Files", key, "<none>"), "<none>") << key;
        // The dialog's and the start-info window's own keys are never the exit save's.
        EXPECT_EQ(store.ReadInteger("Interfeis", "MishenObod", -1), -1);
        // The settings still carry the default true for this key, so if Save had written it the
        // answer would be true and not the false given as default.
        EXPECT_EQ(store.ReadBool("Interfeis", "FormStartInfo", false), false);
    }
}

TEST_P(SettingsTableStore, OutOfRangeValuesLoadAsTheNearestSoundOne) {
    struct Case {
        const char* section;
        const char* key;
        // Wide enough for both kinds of key; the value is narrowed below where the key is a 32-bit
        // one.
        std::int64_t stored;
        std::int64_t loaded;
    };
    // Some rows clamp: Spid stays within 120 to 60000, so 50 loads as 120. Colours keep their low
    // 24 bits, turning 0x7F123456 into 0x123456, and the charset its low 8, turning 0x1CC into
    // 0xCC. Ravnen_Status and Regim_skrol fall back to a fixed value instead: 7 loads as 2,
    // although the round trip above keeps a 3.
    const Case cases[] = {
        {"Regim", "Spid", 50, 120},
        {"Regim", "Spid", 600, 600},
        {"Regim", "Spid", 70000, 60000},
        {"Interfeis", "WordsT", -5, 1},
        {"Interfeis", "LinesT", 0, 1},
        {"Interfeis", "Ravnen_Status", 7, 2},
        {"Interfeis", "Regim_skrol", 5, 0},
        {"Files", "FileString", 12, 9},
        {"Files", "FileString", -1, 0},
        {"Interfeis", "FonColor", 0x7F123456, 0x123456},
        {"Font", "Color", -1, 0xFFFFFF},
        {"Font", "Charset", 0x1CC, 0xCC},
        {"Interfeis", "TimePrevedSeans", -3, 0},
        {"Regim", "accelerationInterval", 0, 1},
        {"Regim", "accelerationInterval", 40000, 32000},
        {"Files", "PreviousFilePozic", -5, 0},
        {"Interfeis", "Pole.PoleTop", -4, -4}, // the geometry decides about margins
        {"Files", "OpenDialog.Width", -300, 0},
        {"Files", "OpenDialog.Height", -1, 0},
    };
    // The store is not emptied between cases. A later case for the same key overwrites the earlier
    // value, and each case looks at its own key alone.
    for (const Case& c : cases) {
        {
            TRegOrIni store;
            // The one key in this list with a 64-bit type has to be written through the matching
            // call.
            if (std::string(c.key) == "PreviousFilePozic")
                store.WriteInt64(c.section, c.key, c.stored);
            else
                store.WriteInteger(c.section, c.key, static_cast<std::int32_t>(c.stored));
        }
        TRegOrIni store;
        const StoredSettings s = st::Load(store);
        std::int64_t got = 0;
        // Finds the field through the table by section and key, so the cases need no member
        // pointers of their own.
        for (const SettingRow& row : st::Rows()) {
            if (std::string(row.section) != c.section || std::string(row.key) != c.key) continue;
            std::visit(
                [&](auto v) {
                    // The visitor is compiled for strings and floats too, where the cast to an
                    // integer is not wanted.
                    if constexpr (std::is_integral_v<decltype(v)>)
                        got = static_cast<std::int64_t>(v);
                },
                st::ValueOf(s, row));
        }
        EXPECT_EQ(got, c.loaded) << c.key << " stored as " << c.stored;
    }
}

TEST_P(SettingsTableStore, OneRowIsReadAndWrittenByItsOwner) {
    {
        TRegOrIni store;
        // Nothing is stored yet, so both reads must give the row's default; 8388608 in the table
        // is 0x800000, the same number as clNavy.
        EXPECT_DOUBLE_EQ(st::Read(store, &S::accelerationRest), 20.0);
        EXPECT_EQ(st::Read(store, &S::MishenCentr), clNavy);
        st::Write(store, &S::accelerationRest, 12.5);
        st::Write(store, &S::FileMishen, std::string("/pictures/target.bmp"));
    }
    TRegOrIni store;
    // Read by plain section and key, past the table, which confirms the name under which Write
    // stored the value.
    EXPECT_DOUBLE_EQ(store.ReadFloat("Regim", "accelerationRest", 0), 12.5);
    EXPECT_EQ(st::Read(store, &S::FileMishen), "/pictures/target.bmp");
}

// These strings go to StoreModeNamed in SetUp and also supply the names of the test instances.
INSTANTIATE_TEST_SUITE_P(Places, SettingsTableStore, ::testing::Values("current", "registr"),
                         testsupport::ByName());

} // namespace
