/*
 * Checks a registry kept as a text file, both through Registry objects bound to a path and through
 * RegistryDocument, which parses and serializes text in memory. The Registry tests work in a
 * directory from freshDir, change keys through the object, then look at the raw file or open a
 * second object on the same path. Key and value names match without regard to case, and keys are
 * given without the HKEY_CURRENT_USER root that the file spells out. Damaged or foreign lines must
 * survive a rewrite, so several tests compare the text as well as the values. The umask and the
 * environment belong to the whole process, so the tests that change them put them back.
 */
#include "store/AtomicFile.h"
#include "store/Registry.h"
#include "tests/TestEnv.h"
#include "tests/support/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using store::RegistryDocument;
using store::RegValue;

namespace {

using testsupport::slurp;
using testsupport::spit;

// The root is left out: a call with this key produces the header
// [HKEY_CURRENT_USER\Software\Tarvik\Vornalet] in the file.
const std::string kKey = "Software\\Tarvik\\Vornalet";

TEST(Registry, TypedValuesRoundTripThroughTheFile) {
    const std::string path = testenv::freshDir("reg_types") + "hkcu.reg";
    store::Registry reg(path);
    // Mixes what a quoted one-line value cannot hold as it stands (quotes, backslashes, a newline,
    // control characters) with Cyrillic text. The space after \x01 ends the hex escape.
    const std::string odd = "C:\\dir\\\"quoted\"\nline\ttab\x01 Ёжик";
    ASSERT_TRUE(reg.SetValue(kKey + "\\Global", RegValue::Dword("SaveStat", 1)));
    ASSERT_TRUE(reg.SetValue(kKey + "\\Font", RegValue::String("Name", "MS Sans Serif")));
    ASSERT_TRUE(reg.SetValue(kKey + "\\Files", RegValue::String("PreviousFile", odd)));
    ASSERT_TRUE(reg.SetValue(kKey + "\\Regim", RegValue::Double("accelerationRest", 12.5)));
    // The largest 32-bit value would come back negative or cut if it passed through a signed or
    // narrower type on the way.
    ASSERT_TRUE(reg.SetValue(kKey + "\\Regim", RegValue::Dword("Spid", 0xFFFFFFFFu)));
    // An empty name means the key's default value, which the file writes as @ instead of a quoted
    // name.
    ASSERT_TRUE(reg.SetValue(kKey, RegValue::Binary("", std::string("\x01\x02", 2))));

    const std::string text = slurp(path);
    // rfind with position 0 can match just at the start, so this is a starts-with test.
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Tarvik\\Vornalet\\Global]\n"
                        "\"SaveStat\"=dword:00000001\n"),
              std::string::npos);
    // 12.5 is the IEEE double 0x4029000000000000; its eight bytes are stored lowest first, which
    // puts 29,40 at the end.
    EXPECT_NE(text.find("\"accelerationRest\"=hex:00,00,00,00,00,00,29,40\n"), std::string::npos);
    EXPECT_NE(text.find("@=hex:01,02\n"), std::string::npos);
    EXPECT_EQ(text.find("line\ttab"), std::string::npos) << "control characters are escaped";

    // A second object has to get its values from the file, so these checks cover parsing and not
    // what the first object remembers. The changed case of global and SAVESTAT must still find the
    // entry.
    store::Registry again(path);
    EXPECT_EQ(again.Value(kKey + "\\global", "SAVESTAT")->asDword(), 1u);
    EXPECT_EQ(again.Value(kKey + "\\Font", "Name")->data, "MS Sans Serif");
    EXPECT_EQ(again.Value(kKey + "\\Files", "PreviousFile")->data, odd);
    EXPECT_EQ(again.Value(kKey + "\\Regim", "accelerationRest")->asDouble(), 12.5);
    EXPECT_EQ(again.Value(kKey + "\\Regim", "Spid")->asDword(), 0xFFFFFFFFu);
    EXPECT_FALSE(again.Value(kKey + "\\Regim", "Spid")->asDouble()) << "a DWORD is no double";
    EXPECT_FALSE(again.Value(kKey + "\\Font", "Name")->asDword()) << "a string is no DWORD";
    EXPECT_EQ(again.Value(kKey, "")->data, std::string("\x01\x02", 2));
}

TEST(Registry, KeysExistListAndDeleteRecursively) {
    const std::string path = testenv::freshDir("reg_keys") + "hkcu.reg";
    store::Registry reg(path);
    EXPECT_FALSE(reg.KeyExists("Software\\Tarvik"));
    ASSERT_TRUE(reg.CreateKey(kKey + "\\Global"));
    ASSERT_TRUE(reg.SetValue(kKey + "\\Font", RegValue::Dword("Size", 18)));
    ASSERT_TRUE(reg.CreateKey("Software\\Tarvik\\Other"));
    // Software\Tarvik was never created by name; it exists because keys below it do, and the
    // lower-case spelling finds it.
    EXPECT_TRUE(reg.KeyExists("software\\tarvik")) << "a key with keys below exists";
    EXPECT_TRUE(reg.KeyExists(kKey + "\\Global"));
    // Glob is a prefix of Global but not a whole path part, so matching must stop at backslashes.
    EXPECT_FALSE(reg.KeyExists(kKey + "\\Glob"));
    // The names come in the order the keys were made, not sorted, and SetValue made the Font key
    // on the way.
    EXPECT_EQ(reg.SubKeyNames(kKey), (std::vector<std::string>{"Global", "Font"}));
    EXPECT_EQ(reg.SubKeyNames("Software\\Tarvik"), (std::vector<std::string>{"Vornalet", "Other"}));

    // The delete takes Global and Font along but must leave the sibling Other, which shares the
    // parent.
    EXPECT_TRUE(reg.DeleteKey("SOFTWARE\\Tarvik\\vornalet"));
    EXPECT_FALSE(reg.KeyExists(kKey));
    EXPECT_FALSE(reg.KeyExists(kKey + "\\Font"));
    EXPECT_TRUE(reg.KeyExists("Software\\Tarvik\\Other"));
    EXPECT_FALSE(reg.DeleteKey(kKey)) << "deleting a missing key fails";

    // Other was the last key left, so this delete empties the registry and the file itself goes.
    EXPECT_TRUE(reg.DeleteKey("Software\\Tarvik"));
    EXPECT_FALSE(store::fileExists(path)) << "an empty registry leaves no file";
}

TEST(Registry, DeleteValueOfMissingValueChangesNothing) {
    const std::string dir = testenv::freshDir("reg_delete");
    // The folder sub does not exist yet. A delete that finds nothing must fail before any step
    // that would create the folder or the file.
    store::Registry reg(dir + "sub/hkcu.reg");
    EXPECT_FALSE(reg.DeleteValue(kKey, "nothing"));
    EXPECT_FALSE(reg.DeleteKey(kKey));
    EXPECT_FALSE(std::filesystem::exists(dir + "sub")) << "nothing is created";
}

TEST(Registry, FileIsCreatedForItsOwnerOnly) {
    const std::string dir = testenv::freshDir("reg_mode");
    // With a umask of 0 nothing is masked out, so the modes checked below come from what the store
    // asks for and not from the caller's settings.
    const mode_t old = umask(0);
    store::Registry reg(dir + "Tarvik/HKEY_CURRENT_USER.reg");
    bool ok = reg.SetValue(kKey, RegValue::Dword("x", 1));
    // Restored before the assertion, because a failed ASSERT leaves the test at once and later
    // tests would inherit the open umask.
    umask(old);
    ASSERT_TRUE(ok);
    struct stat st {};
    ASSERT_EQ(stat((dir + "Tarvik/HKEY_CURRENT_USER.reg").c_str(), &st), 0);
    // The mask 07777 also covers the setuid, setgid and sticky bits, so none of those may be set
    // either.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(stat((dir + "Tarvik").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST(Registry, FileWithoutWriteBitsIsReadOnlyForRootToo) {
    const std::string path = testenv::freshDir("reg_ro") + "hkcu.reg";
    store::Registry reg(path);
    ASSERT_TRUE(reg.SetValue(kKey, RegValue::Dword("x", 1)));
    const std::string before = slurp(path);
    // The kernel lets root write a 0400 file, so the refusal has to come from looking at the mode
    // bits. Both setting and deleting must fail and leave the bytes alone, while reading goes on
    // working.
    chmod(path.c_str(), 0400);
    EXPECT_FALSE(reg.CanWrite());
    EXPECT_FALSE(reg.SetValue(kKey, RegValue::Dword("x", 2)));
    EXPECT_FALSE(reg.DeleteKey(kKey));
    EXPECT_EQ(slurp(path), before);
    EXPECT_EQ(reg.Value(kKey, "x")->asDword(), 1u);
}

TEST(Registry, FilePathFollowsTheEnvironment) {
    struct Case {
        // A null pointer means the variable is unset, an empty string that it is set to nothing;
        // both must lead to the next choice.
        const char *registry, *xdg, *home, *expected;
    } cases[] = {
        {"/r/hkcu.reg", "/x", "/h", "/r/hkcu.reg"},
        {nullptr, "/x", "/h", "/x/Tarvik/HKEY_CURRENT_USER.reg"},
        {"", "", "/h", "/h/.config/Tarvik/HKEY_CURRENT_USER.reg"},
        {nullptr, "relative", "/h", "/h/.config/Tarvik/HKEY_CURRENT_USER.reg"},
    };
    const std::string saved[3] = {getenv("VORNALET_REGISTRY"), getenv("XDG_CONFIG_HOME"),
                                  getenv("HOME")};
    auto set = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (const Case& c : cases) {
        set("VORNALET_REGISTRY", c.registry);
        set("XDG_CONFIG_HOME", c.xdg);
        set("HOME", c.home);
        // An explicit registry path is taken whole. Otherwise XDG_CONFIG_HOME is the base, but
        // just when it is absolute: "relative" is passed over and /h gives
        // /h/.config/Tarvik/HKEY_CURRENT_USER.reg.
        EXPECT_EQ(store::RegistryFilePath(), c.expected);
    }
    setenv("VORNALET_REGISTRY", saved[0].c_str(), 1);
    setenv("XDG_CONFIG_HOME", saved[1].c_str(), 1);
    setenv("HOME", saved[2].c_str(), 1);
}

// Damaged files: each text holds good values around a damaged line; the good ones read, a
// later write keeps every one of them, and the damaged line stays in the file.
struct DamageCase {
    // Serves as the test's name and as part of its directory name, so it must be unique and hold
    // only letters, digits and underscores.
    const char* name;
    // A std::string and not a C string, because the garbage case begins with a zero byte.
    std::string damaged;
};

class RegistryDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(RegistryDamage, ReadsWhatItCanAndAWriteKeepsIt) {
    const DamageCase& c = GetParam();
    const std::string path = testenv::freshDir(std::string("reg_damage_") + c.name) + "hkcu.reg";
    // The damaged text sits between two good lines of one section, with another section after it,
    // so a parser that gave up at the damage would lose the Font name.
    spit(path, "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Tarvik\\Vornalet\\Global]\n"
               "\"SaveStat\"=dword:00000001\n" +
                   c.damaged +
                   "\n\"SaveINI\"=dword:00000000\n"
                   "[HKEY_CURRENT_USER\\Software\\Tarvik\\Vornalet\\Font]\n"
                   "\"Name\"=\"Arial\"\n");
    store::Registry reg(path);
    const std::string global = kKey + "\\Global";
    // Run before and after the write. It leaves out SaveINI, the line directly behind the damage,
    // which a trailing backslash can join to the damaged one.
    auto check = [&] {
        EXPECT_EQ(reg.Value(global, "SaveStat")->asDword(), 1u);
        EXPECT_EQ(reg.Value(kKey + "\\Font", "Name")->data, "Arial");
    };
    check();
    // Writes into the very section that holds the damage, which forces that section to be written
    // out again.
    ASSERT_TRUE(reg.SetValue(global, RegValue::Dword("SaveReestr", 1)));
    check();
    EXPECT_EQ(reg.Value(global, "SaveReestr")->asDword(), 1u);
    const std::string after = slurp(path);
    // Shorter cases are compared whole; of the huge line, over a million characters long, the
    // first 200 are enough.
    EXPECT_NE(after.find(c.damaged.substr(0, 200)), std::string::npos) << "damaged line kept";
    // Reading is stable: parsing what was written gives the same text again.
    EXPECT_EQ(RegistryDocument::parse(after).serialize(), after);
}

// The garbage length of 13 counts the literal's closing zero byte, so that text both begins and
// ends with one. The bad dword has eleven digits where 32 bits take at most eight hex digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryDamage,
    ::testing::Values(DamageCase{"garbage", std::string("\x00\xff\xfe binary \x01", 13)},
                      DamageCase{"truncated_string", "\"Name\"=\"MS Sa"},
                      DamageCase{"bad_hex", "\"Rest\"=hex:zz,01"},
                      DamageCase{"bad_dword", "\"Spid\"=dword:12345678901"},
                      DamageCase{"no_equals", "\"Spid\" dword:1"},
                      DamageCase{"huge_line", "\"Big\"=\"" + std::string(1 << 20, 'x')},
                      DamageCase{"cut_hex_continuation", "\"Rest\"=hex:00,01,\\"}),
    [](const auto& info) { return std::string(info.param.name); });

// The header of B lacks its closing bracket and C lies under another root. Neither may show up as
// a key, and y must not slip into A.
TEST(RegistryDocument, LinesUnderAnUnreadableHeaderBelongToNoKeyAndAreKept) {
    const std::string text = "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:00000001\n"
                             "[HKEY_CURRENT_USER\\B\n\"y\"=dword:00000002\n"
                             "[HKEY_LOCAL_MACHINE\\C]\n\"z\"=dword:00000003\n";
    RegistryDocument doc = RegistryDocument::parse(text);
    EXPECT_TRUE(doc.value("A", "x"));
    EXPECT_FALSE(doc.value("A", "y")) << "not taken for the key above the broken header";
    EXPECT_FALSE(doc.keyExists("B"));
    EXPECT_FALSE(doc.keyExists("C"));
    // Adding to A makes the document change in front of the foreign lines. The searches below
    // include header and value together, so nothing may have been put between them.
    ASSERT_TRUE(doc.setValue("A", RegValue::Dword("w", 4)));
    const std::string out = doc.serialize();
    EXPECT_NE(out.find("[HKEY_CURRENT_USER\\B\n\"y\"=dword:00000002\n"), std::string::npos);
    EXPECT_NE(out.find("[HKEY_LOCAL_MACHINE\\C]\n\"z\"=dword:00000003\n"), std::string::npos);
}

TEST(RegistryDocument, ReadsHexContinuationsDuplicatesAndOtherTypes) {
    // The d value runs over two lines joined by a backslash, x appears twice in different case,
    // and the last header repeats A in lower case, so its y joins the same key.
    const std::string text = "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n"
                             "\"d\"=hex:00,00,00,00,\\\n  00,00,29,40\n"
                             "\"x\"=dword:1\n\"X\"=dword:2\n"
                             "\"e\"=hex(2):41,00,00,00\n"
                             "[hkey_current_user\\a]\n\"y\"=\"\\\\srv\\\\share\"\n";
    RegistryDocument doc = RegistryDocument::parse(text);
    EXPECT_EQ(doc.value("A", "d")->asDouble(), 12.5);
    EXPECT_EQ(doc.value("A", "x")->asDword(), 2u) << "the later line wins";
    // The number in hex(2) becomes the value's type and is written back in the same form.
    EXPECT_EQ(doc.value("A", "e")->type, 2u);
    // The file text has doubled backslashes; each pair reads as one.
    EXPECT_EQ(doc.value("A", "y")->data, "\\srv\\share");
    // Four names remain from five lines: d, x, e and y, since x and X are one value.
    EXPECT_EQ(doc.values("A").size(), 4u);
    const std::string out = doc.serialize();
    EXPECT_EQ(out.rfind("REGEDIT4\n", 0), 0u);
    EXPECT_NE(out.find("\"e\"=hex(2):41,00,00,00\n"), std::string::npos);
}

} // namespace
