/*
 * These tests pin down the rules for INI text, for the file class that reads and writes it, and
 * for turning floats into locale text. The text functions work on a plain string, so their tables
 * give input and exact expected output without touching the disk. The file tests then write a
 * small file, go through the file class, and compare the raw bytes, the mode bits or the typed
 * results. The float tests change the process-wide default locale and must put it back to C, or
 * later tests would see another decimal sign.
 */
#include "platform/FloatText.h"
#include "store/AtomicFile.h"
#include "store/IniFile.h"
#include "tests/TestEnv.h"
#include "tests/support/Files.h"

#include <QLocale>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testsupport::slurp;
using testsupport::spit;

// The expected field is an optional so that a missing key (nullopt) stays distinct from a key with
// nothing after the equals sign, which must give an empty string.
struct LookupCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

class IniLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniLookup, FindsValuesAsTheProfileFunctionsDo) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(store::initext::lookup(c.text, c.section, c.key), c.expected);
}

// Sections of the same name act as one, searched from the top: with k=1, k=2 and a later [A]
// holding k=3 the answer is 1, but when the first [A] has only x, the search goes on past [B] and
// finds 3. The value starts after the first equals sign, so k=a=b gives a=b. A header without its
// closing bracket opens no section, so k=2 below [B is not found under B.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniLookup,
    ::testing::Values(
        LookupCase{"plain", "[Global]\nSaveStat=1\n", "Global", "SaveStat", "1"},
        LookupCase{"case", "[GLOBAL]\nsavestat=1\n", "global", "SAVESTAT", "1"},
        LookupCase{"cyrillic_case", "[Шрифт]\nИмя=x\n", "шрифт", "имя", "x"},
        LookupCase{"trimmed", "  [ Font ]  \r\n  Name  =  MS Sans Serif  \r\n", "Font", "Name",
                   "MS Sans Serif"},
        LookupCase{"first_match_wins", "[A]\nk=1\nk=2\n[A]\nk=3\n", "A", "k", "1"},
        LookupCase{"second_block_of_section", "[A]\nx=1\n[B]\nk=2\n[A]\nk=3\n", "A", "k", "3"},
        LookupCase{"other_section", "[A]\nk=1\n", "B", "k", std::nullopt},
        LookupCase{"before_any_section", "k=1\n[A]\n", "A", "k", std::nullopt},
        LookupCase{"comment", "[A]\n;k=1\n", "A", "k", std::nullopt},
        LookupCase{"equals_in_value", "[A]\nk=a=b\n", "A", "k", "a=b"},
        LookupCase{"empty_value", "[A]\nk=\n", "A", "k", ""},
        LookupCase{"no_final_newline", "[A]\nk=7", "A", "k", "7"},
        LookupCase{"bom", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "1"},
        LookupCase{"broken_header_hides_its_keys", "[A]\nk=1\n[B\nk=2\n", "A", "k", "1"},
        LookupCase{"broken_header_not_taken_as_section", "[B\nk=2\n", "B", "k", std::nullopt}),

    [](const auto& info) { return std::string(info.param.name); });

TEST(IniText, ReadsPastBinaryGarbage) {
    using namespace std::string_literals;
    // The s suffix builds the string from the full length of the literal. Made from a plain const
    // char*, the text would end at the first zero byte and the section under test would never be
    // in it.
    std::string text = "\x01\x02\x00zz\n[A]\n\xff\xfe\x00\nk=5\n"s;
    EXPECT_EQ(store::initext::lookup(text, "A", "k"), "5");
}

// The whole text is compared with the after field, so a write that disturbs a comment, a blank
// line or an unrelated key fails, not just one that stores a wrong value.
struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyWhatItMeans) {
    const WriteCase& c = GetParam();
    // setValue edits the string it is given, so the case text is copied first.
    std::string text = c.before;
    ASSERT_TRUE(store::initext::setValue(text, c.section, c.key, c.value));
    EXPECT_EQ(text, c.after);
}

// A replaced line keeps the key as the file spells it but loses its spaces: writing k=5 over "K =
// 1 " leaves K=5. A new key goes after the last filled line of its section, before the blank line
// that parts it from the next one. Added lines take the line ending already in use, and a last
// line without a newline gets one before a new section is appended.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        WriteCase{"create", "", "Global", "SaveStat", "1", "[Global]\nSaveStat=1\n"},
        WriteCase{"replace_in_place", "; mine\n[A]\nK = 1 \nz=2\n", "a", "k", "5",
                  "; mine\n[A]\nK=5\nz=2\n"},
        WriteCase{"append_to_section", "[A]\nx=1\n\n[B]\ny=2\n", "A", "k", "3",
                  "[A]\nx=1\nk=3\n\n[B]\ny=2\n"},
        WriteCase{"new_section_at_end", "[A]\nx=1", "B", "k", "3", "[A]\nx=1\n[B]\nk=3\n"},
        WriteCase{"crlf_kept", "[A]\r\nx=1\r\n", "A", "x", "2", "[A]\r\nx=2\r\n"},
        WriteCase{"crlf_for_new_lines", "[A]\r\nx=1\r\n", "B", "y", "2",
                  "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        WriteCase{"after_broken_header", "[A\nk=1\n", "A", "k", "2", "[A\nk=1\n[A]\nk=2\n"},
        WriteCase{"garbage_kept", "\x01\x02\n[A]\n###\n", "A", "k", "1",
                  "\x01\x02\n[A]\n###\nk=1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of these would read back as something else. A line break in a value or section name would
// start a new line, [k would look like a header, ;k like a comment, and k=x with value v would
// come back as key k with value x=v. A key of one space has nothing left after trimming.
TEST(IniText, RefusesWhatWouldChangeTheFileStructure) {
    struct {
        const char *section, *key, *value;
    } refused[] = {
        {"A", "k", "line\nbreak"}, {"A", "k", "cr\rhere"}, {"A]", "k", "v"}, {"A", "k=x", "v"},
        {"A", "[k", "v"},          {"A", ";k", "v"},       {"", "k", "v"},   {"A", " ", "v"},
        {"A\n[B]", "k", "v"},
    };
    for (const auto& r : refused) {
        std::string text = "[A]\nk=1\n";
        EXPECT_FALSE(store::initext::setValue(text, r.section, r.key, r.value))
            << r.section << "/" << r.key;
        // A refusal must leave the text exactly as it was, with no half-made edit.
        EXPECT_EQ(text, "[A]\nk=1\n");
    }
}

// Lookup takes the first match, so removing only k=1 would bring K=2 to light and the key would
// seem to survive. Both go, while k=4 in [B] stays. The result is false when there was no such
// key.
TEST(IniText, DeleteRemovesEveryLineOfTheKeyInItsSection) {
    std::string text = "[A]\nk=1\nK=2\nx=3\n[B]\nk=4\n";
    EXPECT_TRUE(store::initext::deleteKey(text, "a", "k"));
    EXPECT_EQ(text, "[A]\nx=3\n[B]\nk=4\n");
    EXPECT_FALSE(store::initext::deleteKey(text, "A", "missing"));
}

// Names differing only in case count as one and keep their first spelling: [b] is folded into B,
// and Z into z. The keys of both blocks are joined, which gives z and then x.
TEST(IniText, ListsSectionsAndKeysOnceInFileOrder) {
    std::string text = "[B]\nz=1\n[a]\ny=1\n[b]\nZ=2\nx=3\n";
    EXPECT_EQ(store::initext::sections(text), (std::vector<std::string>{"B", "a"}));
    EXPECT_EQ(store::initext::keys(text, "b"), (std::vector<std::string>{"z", "x"}));
}

TEST(IniFile, TypedReadsFallBackToTheDefault) {
    const std::string path = testenv::freshDir("ini_typed") + "t.ini";
    spit(path,
         "[A]\nint=-12\nbig=2147483648\nword=abc\nbool=7\nzero=0\nfloat=1.5\nmin=-2147483648\n");
    store::IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("A", "int", 1), -12);
    EXPECT_EQ(ini.ReadInteger("A", "min", 1), INT32_MIN);
    // 2147483648 is one above the largest 32-bit integer, so the read gives the default rather
    // than a wrapped negative number.
    EXPECT_EQ(ini.ReadInteger("A", "big", 1), 1);
    EXPECT_EQ(ini.ReadInteger("A", "word", 1), 1);
    EXPECT_EQ(ini.ReadInteger("A", "missing", 9), 9);
    // Any nonzero integer counts as true, here 7. Text that is not an integer gives the default,
    // which is why "word" below reads as true.
    EXPECT_TRUE(ini.ReadBool("A", "bool", false));
    EXPECT_FALSE(ini.ReadBool("A", "zero", true));
    EXPECT_TRUE(ini.ReadBool("A", "word", true));
    EXPECT_EQ(ini.ReadString("A", "missing", "dflt"), "dflt");
}

TEST(IniFile, FirstWriteCreatesTheFileAndReadsCreateNothing) {
    const std::string dir = testenv::freshDir("ini_create");
    store::IniFile ini(dir + "Vornalet.ini");
    EXPECT_EQ(ini.ReadString("A", "k", "d"), "d");
    // Deleting from a file that does not exist succeeds, since the key is already absent, and it
    // must not create the file.
    EXPECT_TRUE(ini.DeleteKey("A", "k"));
    EXPECT_FALSE(ini.FileExists());
    EXPECT_TRUE(ini.WriteInteger("A", "k", 5));
    EXPECT_EQ(slurp(dir + "Vornalet.ini"), "[A]\nk=5\n");
}

// Root may open a 0444 file for writing, and replacing a file by rename needs rights on the
// directory only. The refusal therefore has to come from the file's own mode bits, and it covers
// deletes as well as writes while reads go on working.
TEST(IniFile, FileWithoutWriteBitsStaysUnwrittenEvenForRoot) {
    const std::string path = testenv::freshDir("ini_ro") + "Vornalet.ini";
    spit(path, "[Global]\nSaveINI=1\n");
    chmod(path.c_str(), 0444);
    store::IniFile ini(path);
    EXPECT_FALSE(store::canRewriteFile(path));
    EXPECT_FALSE(ini.WriteBool("Global", "SaveStat", true));
    EXPECT_FALSE(ini.DeleteKey("Global", "SaveINI"));
    EXPECT_EQ(slurp(path), "[Global]\nSaveINI=1\n");
    EXPECT_TRUE(ini.ReadBool("Global", "SaveINI", false));
}

// Renaming a new file over the link's path would turn the link into a regular file and leave the
// real one stale. lstat looks at the link itself, stat at its target.
TEST(IniFile, RewriteKeepsModeAndWritesThroughSymlinks) {
    const std::string dir = testenv::freshDir("ini_mode");
    spit(dir + "real.ini", "[A]\n");
    chmod((dir + "real.ini").c_str(), 0640);
    symlink((dir + "real.ini").c_str(), (dir + "link.ini").c_str());
    ASSERT_TRUE(store::IniFile(dir + "link.ini").WriteString("A", "k", "v"));
    struct stat st {};
    ASSERT_EQ(lstat((dir + "link.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat((dir + "real.ini").c_str(), &st), 0);
    // The mask drops the file type bits, leaving only the permissions to compare with 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(slurp(dir + "real.ini"), "[A]\nk=v\n");
}

struct FloatCase {
    const char* locale;
    double value;
    const char* text;
};

class FloatText : public ::testing::TestWithParam<FloatCase> {
protected:
    // Runs even after a failed check, so a Russian locale cannot leak into the next test.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(FloatText, WrittenInTheLocaleAndReadBack) {
    const FloatCase& c = GetParam();
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(platform::FloatToText(c.value), c.text);
    EXPECT_EQ(platform::TextToFloat(c.text), c.value);
}

// The same text must come out of the write and go back in on the read. No grouping sign is written
// (1234567,125), whole numbers get no decimals (12), and very large values use an exponent.
INSTANTIATE_TEST_SUITE_P(Cases, FloatText,
                         ::testing::Values(FloatCase{"ru_RU", 12.5, "12,5"},
                                           FloatCase{"ru_RU", 12.0, "12"},
                                           FloatCase{"ru_RU", -0.25, "-0,25"},
                                           FloatCase{"ru_RU", 1234567.125, "1234567,125"},
                                           FloatCase{"ru_RU", 0.1, "0,1"},
                                           FloatCase{"en_US", 12.5, "12.5"},
                                           FloatCase{"C", 1e20, "1e+20"}));

// Under the Russian locale neither a point nor a space is accepted inside a number. One third is
// written with fifteen digits after the comma.
TEST(FloatTextRussian, PointTextDoesNotConvertAndFifteenDigitsAreKept) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_FALSE(platform::TextToFloat("12.5"));
    EXPECT_FALSE(platform::TextToFloat("12 5"));
    EXPECT_FALSE(platform::TextToFloat("abc"));
    EXPECT_EQ(platform::FloatToText(1.0 / 3.0), "0,333333333333333");
    // A plain TEST has no TearDown, so the locale is put back by hand.
    QLocale::setDefault(QLocale::c());
}

} // namespace
