/*
 * These tests move stored settings from the registry to an INI file and back, and clear them. A
 * test fills the source through the raw registry object or a raw file, usually picks the mode in
 * the shared store place, calls the move, and then checks four things: the result, the new mode,
 * what arrived, and whether the source is gone. The result and the mode are separate answers,
 * since a move that copies nothing may still switch the mode. The fixture runs under a Russian
 * locale, so floats cross over as text with a comma.
 */
#include "store/IniFile.h"
#include "store/MoveSettings.h"
#include "store/Registry.h"
#include "tests/store/StoreFixture.h"

#include <QLocale>
#include <sys/stat.h>

using store::RegValue;

namespace {

// Subkeys of this key correspond to INI sections: the value Spid under its Regim subkey becomes
// Spid in [Regim].
const std::string kKey = "Software\\Tarvik\\Vornalet";

class MoveTest : public StoreTest {
protected:
    // The base SetUp has to run first, as reg is then bound to the fixture's registry file.
    void SetUp() override {
        StoreTest::SetUp();
        reg = store::Registry(regFile);
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        StoreTest::TearDown();
    }
    // Built together with the fixture, before SetUp has run, so it gets its working path only by
    // the assignment there.
    store::Registry reg{""};
};

// Kind 1 is digits with an optional leading minus, kind 2 the same with one comma, and kind 3
// everything else, the empty text included. Only the shape counts: "-" is 1 and "," is 2 although
// neither converts to a number, so the caller must still cope with a failed conversion.
TEST(ClassifyIniValue, SortsTextsAsTheMoveNeeds) {
    struct {
        const char* text;
        int kind;
    } cases[] = {
        {"12,5", 2}, {"1", 1},   {"-5", 1},  {"", 3},   {"C:\\text.txt", 3}, {"1,2,3", 3},
        {"12.5", 3}, {"5-", 3},  {"-", 1},   {",", 2},  {"007", 1},          {" 1", 3},
        {"--1", 3},  {"1e5", 3}, {"-,5", 2}, {"+1", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyIniValue(c.text), c.kind) << c.text;
}

TEST_F(MoveTest, RegistryToIniUnderARussianLocale) {
    ASSERT_TRUE(reg.SetValue(kKey + "\\Global", RegValue::Dword("SaveStat", 1)));
    ASSERT_TRUE(reg.SetValue(kKey + "\\Font", RegValue::String("Name", "Times New Roman")));
    ASSERT_TRUE(reg.SetValue(kKey + "\\Regim", RegValue::Double("accelerationRest", 12.5)));
    // The DWORD 0xFFFFFFF6 is -10 when read as a signed 32-bit number, and that is the text
    // expected in the INI file.
    ASSERT_TRUE(reg.SetValue(kKey + "\\Regim", RegValue::Dword("Spid", 0xFFFFFFF6u)));
    // The target already has content. Its comment and Size must survive, Name is replaced in
    // place, and sections it lacks are added at the end.
    spit(cur + "Vornalet.ini", "; kept\n[Font]\nName=old\nSize=12\n");
    storePlace().SetMode(StoreMode::registr);

    EXPECT_TRUE(MoveSettingsToIni(storePlace()));
    EXPECT_EQ(storePlace().Mode(), StoreMode::current);
    EXPECT_EQ(slurp(cur + "Vornalet.ini"), "; kept\n[Font]\nName=Times New Roman\nSize=12\n"
                                           "[Global]\nSaveStat=1\n"
                                           "[Regim]\naccelerationRest=12,5\nSpid=-10\n");
    EXPECT_FALSE(reg.KeyExists(kKey));
    // The parent key goes too once it is empty, and the registry file goes once no keys are left
    // in it.
    EXPECT_FALSE(reg.KeyExists("Software\\Tarvik"));
    EXPECT_FALSE(store::fileExists(regFile)) << "nothing else was in the registry";
    EXPECT_TRUE(log->shown.empty());
}

// The parent key still holds another subkey here, so only the program's own key may be removed.
TEST_F(MoveTest, AnotherProgramsKeyKeepsTheMakerKey) {
    ASSERT_TRUE(reg.SetValue(kKey + "\\Global", RegValue::Dword("SaveStat", 1)));
    ASSERT_TRUE(reg.SetValue("Software\\Tarvik\\Other", RegValue::Dword("x", 1)));
    EXPECT_TRUE(MoveSettingsToIni(storePlace()));
    EXPECT_FALSE(reg.KeyExists(kKey));
    EXPECT_EQ(reg.SubKeyNames("Software\\Tarvik"), (std::vector<std::string>{"Other"}));
}

TEST_F(MoveTest, Int64MovesAsTwoIntegersAndReadsBackWhole) {
    // This is 6442450946, which is stored in two parts: low part 2 under the key itself and high
    // part 3 under the key with __Int64 added. Both have to move, or the value would read back as
    // 2.
    const std::int64_t big = 3LL * 2147483648LL + 2;
    storePlace().SetMode(StoreMode::registr);
    {
        // The inner scope closes the store before the move works on the same data.
        TRegOrIni store;
        store.WriteInt64("Files", "PreviousFilePozic", big);
    }
    EXPECT_TRUE(MoveSettingsToIni(storePlace()));
    {
        TRegOrIni store;
        EXPECT_EQ(store.ReadInt64("Files", "PreviousFilePozic", 0), big);
    }
    EXPECT_TRUE(MoveSettingsToRegistry(storePlace()));
    EXPECT_EQ(reg.Value(kKey + "\\Files", "PreviousFilePozic__Int64")->asDword(), 3u);
    TRegOrIni store;
    EXPECT_EQ(store.ReadInt64("Files", "PreviousFilePozic", 0), big);
}

// False means nothing was copied, yet the mode changes to current all the same, and no empty INI
// file is left behind.
TEST_F(MoveTest, ToIniWithoutRegistryKeySwitchesTheModeAndWritesNothing) {
    storePlace().SetMode(StoreMode::registr);
    EXPECT_FALSE(MoveSettingsToIni(storePlace()));
    EXPECT_EQ(storePlace().Mode(), StoreMode::current);
    EXPECT_EQ(entriesIn(cur), 0);
}

// Values are written as the move goes along, so SaveStat has arrived by the time the binary value
// stops it. The result is still true, so true does not mean that everything moved. What protects
// the data is that the registry key is deleted only after a complete move.
TEST_F(MoveTest, ToIniStopsAtAValueOfNoKnownFormAndKeepsTheRegistry) {
    ASSERT_TRUE(reg.SetValue(kKey + "\\Global", RegValue::Dword("SaveStat", 1)));
    ASSERT_TRUE(reg.SetValue(kKey + "\\Regim", RegValue::Binary("odd", "\x01\x02\x03")));
    EXPECT_TRUE(MoveSettingsToIni(storePlace()));
    EXPECT_EQ(store::IniFile(cur + "Vornalet.ini").ReadString("Global", "SaveStat", ""), "1");
    EXPECT_TRUE(reg.KeyExists(kKey)) << "the old place stays when the move stopped";
}

// The text alone decides the registry type: 12,5 becomes a double, 12 and 123 become DWORDs, and
// the rest stay strings. Text shaped like an integer but outside 32 bits, such as 99999999999,
// stays a string as well.
TEST_F(MoveTest, IniToRegistry) {
    spit(cur + "Vornalet.ini", "[Regim]\naccelerationRest=12,5\nwholeRest=12\nSpid=600\n"
                               "[Font]\nName=Arial\nDigits=123\n"
                               "[Odd]\nlist=1,2,3\nminus=-\nhuge=99999999999\nempty=\n");
    storePlace().SetMode(StoreMode::current);
    EXPECT_TRUE(MoveSettingsToRegistry(storePlace()));
    EXPECT_EQ(storePlace().Mode(), StoreMode::registr);
    EXPECT_FALSE(store::fileExists(cur + "Vornalet.ini"));

    const std::string regim = kKey + "\\Regim", font = kKey + "\\Font", odd = kKey + "\\Odd";
    EXPECT_EQ(reg.Value(regim, "accelerationRest")->asDouble(), 12.5);
    EXPECT_EQ(reg.Value(regim, "wholeRest")->asDword(), 12u) << "a whole float moves as a DWORD";
    EXPECT_EQ(reg.Value(regim, "Spid")->asDword(), 600u);
    EXPECT_EQ(reg.Value(font, "Name")->data, "Arial");
    EXPECT_EQ(reg.Value(font, "Digits")->asDword(), 123u);
    EXPECT_EQ(reg.Value(odd, "list")->data, "1,2,3");
    // Texts that look numeric but do not convert keep their text instead of becoming 0.
    EXPECT_EQ(reg.Value(odd, "minus")->data, "-");
    EXPECT_EQ(reg.Value(odd, "huge")->data, "99999999999");
    EXPECT_EQ(reg.Value(odd, "empty")->type, store::REG_SZ);

    TRegOrIni store;
    EXPECT_DOUBLE_EQ(store.ReadFloat("Regim", "accelerationRest", 0), 12.5);
    // Typed reads do not convert between registry types. The DWORD 12 is not read as a float, nor
    // the DWORD 123 as a string, so both reads return their defaults.
    EXPECT_DOUBLE_EQ(store.ReadFloat("Regim", "wholeRest", 3.5), 3.5);
    EXPECT_EQ(store.ReadString("Font", "Digits", "dflt"), "dflt");
}

// In notsave mode there is no INI file to copy from. The call returns false and still switches to
// the registry, but leaves the existing file alone and creates no registry file.
TEST_F(MoveTest, ToRegistryOutsideAnIniModeCopiesNothing) {
    spit(cur + "Vornalet.ini", "[Global]\nSaveStat=1\n");
    storePlace().SetMode(StoreMode::notsave);
    EXPECT_FALSE(MoveSettingsToRegistry(storePlace()));
    EXPECT_EQ(storePlace().Mode(), StoreMode::registr);
    EXPECT_TRUE(store::fileExists(cur + "Vornalet.ini"));
    EXPECT_FALSE(store::fileExists(regFile));
}

// Here the mode must not switch and the INI file must stay, because it is still the only copy of
// the settings.
TEST_F(MoveTest, ToRegistryWhenItCannotBeWrittenChangesNothing) {
    ASSERT_TRUE(reg.SetValue("Software\\Tarvik\\Vornalet", RegValue::Dword("x", 1)));
    // The value set above makes sure the registry file exists before its write permission is taken
    // away.
    chmod(regFile.c_str(), 0400);
    spit(cur + "Vornalet.ini", "[Global]\nSaveStat=1\n");
    storePlace().SetMode(StoreMode::current);
    EXPECT_FALSE(MoveSettingsToRegistry(storePlace()));
    EXPECT_EQ(storePlace().Mode(), StoreMode::current);
    EXPECT_TRUE(store::fileExists(cur + "Vornalet.ini"));
}

TEST_F(MoveTest, BothIniPathsNamingOneFile) {
    // With the program folder set to the current one, both modes name the same INI file. The move
    // has to copy it and delete it once without failing on the second path.
    storePlace().SetProgramDirOverride(cur);
    spit(cur + "Vornalet.ini", "[Global]\nSaveINI=1\n");
    {
        TRegOrIni store;
        EXPECT_EQ(storePlace().Mode(), StoreMode::current);
    }
    EXPECT_EQ(storePlace().IniFile(true), storePlace().IniFile(false));
    EXPECT_TRUE(MoveSettingsToRegistry(storePlace()));
    EXPECT_FALSE(store::fileExists(cur + "Vornalet.ini"));
    EXPECT_EQ(reg.Value(kKey + "\\Global", "SaveINI")->asDword(), 1u);
}

TEST_F(MoveTest, ClearRemovesOnlyTheCurrentPlace) {
    ASSERT_TRUE(reg.SetValue(kKey + "\\Global", RegValue::Dword("SaveStat", 1)));
    ASSERT_TRUE(reg.SetValue("Software\\Tarvik\\Other", RegValue::Dword("x", 1)));
    spit(cur + "Vornalet.ini", "[Global]\nSaveStat=1\n");
    spit(prog + "Vornalet.ini", "[Global]\nSaveStat=1\n");
    storePlace().SetCurrentDir(cur);
    storePlace().SetProgramDir(prog);

    // Notsave has no place to clear and gives false. Unset gives true, yet both the registry key
    // and the file are still there afterwards.
    storePlace().SetMode(StoreMode::notsave);
    EXPECT_FALSE(ClearStoredSettings(storePlace()));
    storePlace().SetMode(StoreMode::unset);
    EXPECT_TRUE(ClearStoredSettings(storePlace()));
    EXPECT_TRUE(reg.KeyExists(kKey));
    EXPECT_TRUE(store::fileExists(cur + "Vornalet.ini"));

    // Clearing empties the place but does not leave it: the mode is still registr. Each later step
    // removes just the file of its own mode, which is why the current folder's file outlives the
    // applica step.
    storePlace().SetMode(StoreMode::registr);
    EXPECT_TRUE(ClearStoredSettings(storePlace()));
    EXPECT_FALSE(reg.KeyExists(kKey));
    EXPECT_TRUE(reg.KeyExists("Software\\Tarvik\\Other"));
    EXPECT_EQ(storePlace().Mode(), StoreMode::registr);

    storePlace().SetMode(StoreMode::applica);
    EXPECT_TRUE(ClearStoredSettings(storePlace()));
    EXPECT_FALSE(store::fileExists(prog + "Vornalet.ini"));
    EXPECT_TRUE(store::fileExists(cur + "Vornalet.ini"));
    storePlace().SetMode(StoreMode::current);
    EXPECT_TRUE(ClearStoredSettings(storePlace()));
    EXPECT_FALSE(store::fileExists(cur + "Vornalet.ini"));
}

} // namespace
