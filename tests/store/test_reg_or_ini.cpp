/*
 * These tests write and read typed settings through TRegOrIni in whichever place the store mode
 * selects. One set of operations runs against both INI files and the registry, and must give the
 * same answers in all three. The mode has to be set before a store is constructed. Writes are
 * mostly done in an inner scope and read through a second store, so the values come from what was
 * really saved. Separate tests cover the mode that saves nothing, the locale of float text and a
 * read-only file.
 */
#include "store/IniFile.h"
#include "store/Registry.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/CaseNames.h"

#include <QLocale>
#include <sys/stat.h>

namespace {

const std::string kKey = "Software\\Tarvik\\Vornalet";

// The same operations in each of the three places that keep values.
class StoreOperations : public StoreTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The test parameter is the name of a mode. It is applied after the base SetUp and before the
    // test body constructs its first store.
    void SetUp() override {
        StoreTest::SetUp();
        storePlace().SetMode(StoreModeNamed(GetParam()));
    }
    // The two raw parts of a 64-bit key: Key and Key__Int64, as stored.
    std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>
    rawParts(const std::string& key) {
        // Reads around TRegOrIni, so a test sees how a number was stored and not just that it
        // reads back. A missing value and one that is not an integer both give nullopt.
        auto get = [&](const std::string& name) -> std::optional<std::int64_t> {
            if (storePlace().Mode() == StoreMode::registr) {
                auto v = store::Registry().Value(kKey + "\\Files", name);
                if (!v || !v->asDword()) return std::nullopt;
                // A registry DWORD is unsigned, so it goes through a signed 32-bit type first to
                // match what the INI branch parses from text.
                return static_cast<std::int32_t>(*v->asDword());
            }
            auto v =
                store::IniFile(storePlace().Mode() == StoreMode::current ? cur + "Vornalet.ini"
                                                                         : prog + "Vornalet.ini")
                    .Value("Files", name);
            if (!v) return std::nullopt;
            return store::ParseInt32(*v);
        };
        return {get(key), get(key + "__Int64")};
    }
};

TEST_P(StoreOperations, TypedValuesRoundTrip) {
    {
        TRegOrIni store;
        EXPECT_TRUE(log->shown.empty());
        store.WriteString("Font", "Name", "MS Sans Serif");
        store.WriteInteger("Interfeis", "Pole.PoleTop", -14);
        store.WriteBool("Interfeis", "Saund", false);
        store.WriteFloat("Regim", "accelerationRest", 12.5);
        store.WriteString("Files", "PreviousFile", "/home/я/книга 1.txt");
    }
    TRegOrIni store;
    EXPECT_EQ(store.ReadString("Font", "Name", "x"), "MS Sans Serif");
    // Section and key names ignore case in the registry as well as in the INI files.
    EXPECT_EQ(store.ReadString("font", "NAME", "x"), "MS Sans Serif");
    EXPECT_EQ(store.ReadInteger("Interfeis", "Pole.PoleTop", 0), -14);
    EXPECT_FALSE(store.ReadBool("Interfeis", "Saund", true));
    EXPECT_DOUBLE_EQ(store.ReadFloat("Regim", "accelerationRest", 0), 12.5);
    EXPECT_EQ(store.ReadString("Files", "PreviousFile", ""), "/home/я/книга 1.txt");
    // Missing keys and values of another type read as the default.
    EXPECT_EQ(store.ReadInteger("Regim", "Spid", 500), 500);
    // Name holds text that is neither a number nor a flag, so these three reads give their
    // defaults. The string check further down shows that they left the stored text alone.
    EXPECT_EQ(store.ReadInteger("Font", "Name", 7), 7);
    EXPECT_TRUE(store.ReadBool("Font", "Name", true));
    EXPECT_DOUBLE_EQ(store.ReadFloat("Font", "Name", 1.5), 1.5);
    EXPECT_EQ(store.ReadInt64("Nothing", "Here", 0), 0);
    EXPECT_EQ(store.ReadString("Font", "Name", "x"), "MS Sans Serif")
        << "a bad read changes nothing";

    store.DeleteValue("Font", "Name");
    // Deleting a value that is not there must pass without an error.
    store.DeleteValue("Font", "Missing");
    EXPECT_EQ(store.ReadString("Font", "Name", "gone"), "gone");
}

// The low part is the value modulo 2147483648 and the high part is the quotient: 2147483648 gives
// 0 and 1, and 3 * 2147483648 + 2 gives 2 and 3. Below that limit no high part is stored.
TEST_P(StoreOperations, Int64IsSplitAtTwoToThe31) {
    struct Case {
        std::int64_t value;
        std::optional<std::int64_t> low, high;
    } cases[] = {
        {2147483647LL, 2147483647LL, std::nullopt},
        {2147483648LL, 0, 1},
        {3LL * 2147483648LL + 2, 2, 3},
        {5, 5, std::nullopt}, // a small value removes the high part left by the write above
        {0, 0, std::nullopt},
    };
    // All rounds share one place, so the order of the cases matters. If the high part 3 were still
    // there when 5 is written, the value would read back as 3 * 2147483648 + 5.
    for (const Case& c : cases) {
        {
            TRegOrIni store;
            store.WriteInt64("Files", "PreviousFilePozic", c.value);
        }
        auto [low, high] = rawParts("PreviousFilePozic");
        EXPECT_EQ(low, c.low) << c.value;
        EXPECT_EQ(high, c.high) << c.value;
        TRegOrIni store;
        EXPECT_EQ(store.ReadInt64("Files", "PreviousFilePozic", 0), c.value);
    }
    TRegOrIni store;
    // The last case above left no high part, so a large value is written again to give the delete
    // both parts to remove.
    store.WriteInt64("Files", "PreviousFilePozic", 3LL * 2147483648LL + 2);
    store.DeleteValue("Files", "PreviousFilePozic");
    auto [low, high] = rawParts("PreviousFilePozic");
    EXPECT_FALSE(low);
    EXPECT_FALSE(high) << "DeleteValue takes the high part too";
}

TEST_P(StoreOperations, DeletingAMissingValueCreatesNothing) {
    TRegOrIni store;
    store.DeleteValue("Global", "Nothing");
    // Counting the entries of all three folders also catches an empty INI file, a new registry
    // file or a forgotten temporary file.
    EXPECT_EQ(entriesIn(cur) + entriesIn(prog) + entriesIn(regDir), 0);
}

// notsave is not listed because it keeps nothing and could not pass a round trip. It has its own
// test below.
INSTANTIATE_TEST_SUITE_P(Places, StoreOperations,
                         ::testing::Values("current", "applica", "registr"), testsupport::ByName());

TEST_F(StoreTest, NotsaveReadsDefaultsAndCreatesNothing) {
    storePlace().SetMode(StoreMode::notsave);
    TRegOrIni store;
    store.WriteString("Font", "Name", "Arial");
    store.WriteInteger("Regim", "Spid", 600);
    store.WriteBool("Global", "SaveStat", true);
    store.WriteInt64("Files", "PreviousFilePozic", 3LL * 2147483648LL);
    store.WriteFloat("Regim", "accelerationRest", 1.5);
    store.DeleteValue("Font", "Name");
    // Each default differs from what was written above, apart from SaveStat, so a write that got
    // through would show.
    EXPECT_EQ(store.ReadString("Font", "Name", "d"), "d");
    EXPECT_EQ(store.ReadInteger("Regim", "Spid", 500), 500);
    EXPECT_TRUE(store.ReadBool("Global", "SaveStat", true));
    EXPECT_EQ(store.ReadInt64("Files", "PreviousFilePozic", 7), 7);
    EXPECT_DOUBLE_EQ(store.ReadFloat("Regim", "accelerationRest", 2.5), 2.5);
    // Neither backend is opened in this mode, so code that uses Ini or Reg directly must check
    // them first.
    EXPECT_FALSE(store.Ini);
    EXPECT_FALSE(store.Reg);
    EXPECT_EQ(entriesIn(cur) + entriesIn(prog) + entriesIn(regDir), 0);
    EXPECT_TRUE(log->shown.empty());
}

TEST_F(StoreTest, FloatTextFollowsTheRussianLocale) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    storePlace().SetMode(StoreMode::current);
    {
        TRegOrIni store;
        store.WriteFloat("Regim", "accelerationRest", 12.5);
        store.WriteFloat("Regim", "whole", 12.0);
        EXPECT_DOUBLE_EQ(store.ReadFloat("Regim", "accelerationRest", 0), 12.5);
    }
    // The raw file shows the comma, and a whole float is written without decimals, just like an
    // integer.
    EXPECT_EQ(slurp(cur + "Vornalet.ini"), "[Regim]\naccelerationRest=12,5\nwhole=12\n");
    QLocale::setDefault(QLocale::c());
    TRegOrIni store;
    // The default of -1 cannot be mistaken for the stored 12.5 or for a partly read 12.
    EXPECT_DOUBLE_EQ(store.ReadFloat("Regim", "accelerationRest", -1), -1)
        << "comma text does not read under a point locale";
}

TEST_F(StoreTest, ReadOnlyIniFileDropsWritesQuietly) {
    spit(cur + "Vornalet.ini", "[Regim]\nSpid=600\n");
    // The mode is changed only after the file has its content, since the bits would otherwise
    // block the set-up itself.
    chmod((cur + "Vornalet.ini").c_str(), 0444);
    storePlace().SetMode(StoreMode::current);
    TRegOrIni store;
    store.WriteInteger("Regim", "Spid", 700);
    store.DeleteValue("Regim", "Spid");
    // 600 shows that both calls had no effect: a write that got through would give 700, and a
    // delete would give the default 0. The caller gets no error and the user sees no message.
    EXPECT_EQ(store.ReadInteger("Regim", "Spid", 0), 600);
    EXPECT_TRUE(log->shown.empty());
}

} // namespace
