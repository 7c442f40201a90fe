/*
 * Checks how a run picks the place for its settings: the INI file in the working directory, the
 * one in the program's directory, the registry, or none. The choice is made when a TRegOrIni
 * object is constructed, so each test lays out its files first, constructs the object and then
 * looks at the mode and at what is left on disk. Cases that depend on folders without write access
 * run a probe program as an unprivileged user and read its printed result. Throughout, testing
 * whether a place can be written must leave nothing behind.
 */
#include "platform/Cp1251.h"
#include "store/Registry.h"
#include "tests/store/StoreFixture.h"
#include "tests/store/Subprocess.h"

#include <QString>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kKey = "Software\\Tarvik\\Vornalet";

// The temporary stream closes at the end of the statement, so the text is in the file when the
// function returns. An existing file is replaced.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A missing file gives a marker text, which keeps it apart from an empty one when contents are
// compared before and after.
std::string readFile(const std::string& path) {
    return store::readFileBytes(path).value_or("<missing>");
}

std::string regGlobal(const std::string& values) {
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_CURRENT_USER\\Software\\Tarvik\\Vornalet\\Global]\n" +
           values;
}

// A complete set of the three flags. SaveReestr is 0, and the registry is still chosen when
// nothing else is stored.
const char* kAllThree = "\"SaveINI\"=dword:00000000\n\"SaveReestr\"=dword:00000000\n"
                        "\"SaveStat\"=dword:00000001\n";

struct DecisionCase {
    const char* name;
    const char* curIni; // null: no file
    const char* progIni;
    std::string registry; // empty: no file
    // Has meaning only together with curIni, as it changes the mode of that file.
    bool curReadOnly;
    const char* expected;
};

class StoreDecision : public StoreTest, public ::testing::WithParamInterface<DecisionCase> {};

// The setup must come before the constructor, which reads the files and decides at once.
TEST_P(StoreDecision, ChoosesThePlaceOfThisRun) {
    const DecisionCase& c = GetParam();
    if (c.curIni) spit(cur + "Vornalet.ini", c.curIni);
    // No write bit is left for anyone, so the INI file counts as one that cannot be written even
    // though it says SaveINI=1.
    if (c.curReadOnly) chmod((cur + "Vornalet.ini").c_str(), 0444);
    if (c.progIni) spit(prog + "Vornalet.ini", c.progIni);
    if (!c.registry.empty()) spit(regFile, c.registry);
    const std::string curBefore = slurp(cur + "Vornalet.ini");

    TRegOrIni store;
    EXPECT_EQ(StoreModeName(storePlace().Mode()), std::string(c.expected));
    // Neither a question nor a message may reach the user in these cases, since each has a place
    // that can be settled without asking.
    EXPECT_TRUE(log->asked.empty());
    EXPECT_TRUE(log->shown.empty());
    if (c.curReadOnly) {
        EXPECT_EQ(slurp(cur + "Vornalet.ini"), curBefore) << "not written";
    }
    if (!c.curIni) {
        // A count of 0 also rules out temporary or lock files left by the write test.
        EXPECT_EQ(entriesIn(cur), 0) << "the place test leaves no file";
    }
    if (!c.progIni) {
        EXPECT_EQ(entriesIn(prog), 0);
    }
    if (c.registry.empty()) {
        EXPECT_EQ(entriesIn(regDir), 0);
    }
}

// Small differences decide. SaveStat=0 alone gives notsave, but with SaveINI=1 beside it the file
// is used. A Global key in the registry must hold all three flags as DWORDs: without SaveStat, or
// with it as the string "1", the registry fails and the choice is current. A registry with no
// Global key at all is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreDecision,
    ::testing::Values(
        DecisionCase{"nothing_stored", nullptr, nullptr, "", false, "current"},
        DecisionCase{"cur_saveini_wins_over_savestat_0", "[Global]\nSaveINI=1\nSaveStat=0\n",
                     nullptr, "", false, "current"},
        DecisionCase{"registry_only_even_with_savereestr_0", nullptr, nullptr, regGlobal(kAllThree),
                     false, "registr"},
        DecisionCase{"registry_global_lacking_savestat_fails", nullptr, nullptr,
                     regGlobal("\"SaveINI\"=dword:00000000\n\"SaveReestr\"=dword:00000001\n"),
                     false, "current"},
        DecisionCase{"registry_savestat_of_wrong_type_fails", nullptr, nullptr,
                     regGlobal("\"SaveINI\"=dword:0\n\"SaveReestr\"=dword:1\n\"SaveStat\"=\"1\"\n"),
                     false, "current"},
        DecisionCase{"registry_without_global_subkey", nullptr, nullptr,
                     "[HKEY_CURRENT_USER\\Software\\Tarvik\\Vornalet\\Font]\n\"Size\"=dword:12\n",
                     false, "registr"},
        DecisionCase{"read_only_cur_ini_not_chosen", "[Global]\nSaveINI=1\n", nullptr, "", true,
                     "applica"},
        DecisionCase{"savestat_0_means_notsave", "[Global]\nSaveStat=0\n", nullptr, "", false,
                     "notsave"},
        DecisionCase{"program_dir_ini", nullptr, "[Global]\nSaveINI=1\n", "", false, "applica"},
        DecisionCase{"program_dir_ini_loses_to_existing_cur_ini", "[Global]\nSaveINI=0\n",
                     "[Global]\nSaveINI=1\n", "", false, "current"},
        DecisionCase{"savereestr_in_ini_takes_registry", "[Global]\nSaveReestr=1\n", nullptr,
                     regGlobal(kAllThree), false, "registr"},
        DecisionCase{
            "registry_savestat_0", "[Global]\nSaveINI=0\n", nullptr,
            regGlobal("\"SaveINI\"=dword:0\n\"SaveReestr\"=dword:0\n\"SaveStat\"=dword:0\n"), false,
            "notsave"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, DecisionWritesSaveStatBackAndIsMadeOncePerRun) {
    spit(cur + "Vornalet.ini", "[Global]\nSaveINI=1\n");
    {
        TRegOrIni store;
        EXPECT_EQ(storePlace().Mode(), StoreMode::current);
        EXPECT_EQ(store.IniPath, cur + "Vornalet.ini");
    }
    // The file had no SaveStat; the decision appends it and keeps the existing lines as they were.
    EXPECT_EQ(slurp(cur + "Vornalet.ini"), "[Global]\nSaveINI=1\nSaveStat=1\n");
    // A later object binds to the same file even after the working directory changed.
    std::filesystem::current_path(prog);
    // This file would be a candidate if the decision were made again, so both the unchanged path
    // and the unchanged text show that the first result is reused.
    spit(prog + "Vornalet.ini", "[Global]\nSaveINI=1\n");
    TRegOrIni later;
    EXPECT_EQ(later.IniPath, cur + "Vornalet.ini");
    EXPECT_EQ(later.RegPath, kKey);
    EXPECT_EQ(slurp(prog + "Vornalet.ini"), "[Global]\nSaveINI=1\n") << "no second decision";
}

// Cases that need folders the user cannot write: the decision runs in a helper process as
// an unprivileged user, with the helper's own folder as the program's directory.
class StoreDecisionUnprivileged : public ::testing::Test {
protected:
    // mode stays empty if the helper names none, which is how a run that cannot save appears; out
    // keeps the full output for the counts of questions and messages.
    struct Outcome {
        std::string mode;
        std::string out;
    };
    // Runs the decision in a fresh process. The answer is what the helper replies if asked about
    // the registry, and constructions is how many store objects it makes.
    Outcome decide(const std::string& progDir, const std::string& curDir,
                   const std::string& registry, const char* answer, int constructions = 1) {
        // The program's directory is wherever the executable lies, so the helper is copied into
        // the directory under test.
        const std::string probe = progDir + "store_probe";
        // Overwriting is needed because one test calls this twice with the same directory.
        std::filesystem::copy_file(STORE_PROBE, probe,
                                   std::filesystem::copy_options::overwrite_existing);
        // The unprivileged user must be able to read and run the copy, but not to change it.
        chmod(probe.c_str(), 0755);
        auto result = subprocess::runUnprivileged(probe, {answer, QString::number(constructions)},
                                                  curDir, {{"VORNALET_REGISTRY", registry}});
        EXPECT_EQ(result.exitCode, 0) << result.out;
        Outcome outcome{"", result.out};
        // Takes the text from behind the last "mode=", five characters long, up to the next space:
        // "mode=registr asks=0" gives "registr".
        auto at = result.out.rfind("mode=");
        if (at != std::string::npos)
            outcome.mode = result.out.substr(at + 5, result.out.find(' ', at) - at - 5);
        return outcome;
    }
    subprocess::OpenScratch scratch;
};

TEST_F(StoreDecisionUnprivileged, ReadOnlyCurrentDirAndWritableProgramDirGiveApplica) {
    // The second argument of dir says whether the unprivileged user may write there. No INI file
    // exists in either place, so write access alone decides.
    auto o = decide(scratch.dir("prog", true), scratch.dir("cur", false),
                    scratch.dir("reg", true) + "hkcu.reg", "no");
    EXPECT_EQ(o.mode, "applica");
    EXPECT_NE(o.out.find("asks=0 shown=\n"), std::string::npos) << o.out;
}

TEST_F(StoreDecisionUnprivileged, NeitherDirWritableAsksForTheRegistry) {
    const std::string locked = scratch.dir("locked", false);
    const std::string regDir = scratch.dir("reg", true);
    // One locked folder serves as both working and program directory, which rules out both INI
    // files and leaves the registry as the last place, used only with the user's consent.
    auto yes = decide(locked, locked, regDir + "hkcu.reg", "yes");
    EXPECT_EQ(yes.mode, "registr");
    EXPECT_NE(yes.out.find("asks=1 shown=\n"), std::string::npos) << yes.out;

    auto no = decide(locked, locked, regDir + "hkcu.reg", "no");
    EXPECT_EQ(no.mode, "notsave");
    EXPECT_NE(no.out.find("asks=1 shown=\n"), std::string::npos) << no.out;
    EXPECT_FALSE(std::filesystem::exists(regDir + "hkcu.reg")) << "the registry test left a file";
}

TEST_F(StoreDecisionUnprivileged, FailedRegistryAndNoIniPlaceCannotSave) {
    const std::string locked = scratch.dir("locked", false);
    const std::string regDir = scratch.dir("reg", true);
    const std::string registry = regDir + "hkcu.reg";
    writeFile(registry, "[HKEY_CURRENT_USER\\Software\\Tarvik\\Vornalet\\Global]\n"
                        "\"SaveINI\"=dword:00000000\n\"SaveReestr\"=dword:00000001\n");
    // The user owns the registry file, so access is not the obstacle: its Global key lacks
    // SaveStat, and that makes the registry fail. The file must then stay untouched and no
    // question is asked.
    chown(registry.c_str(), subprocess::kNobody, subprocess::kNobody);
    const std::string before = readFile(registry);
    // Three constructions: each decides again, but the user is told once per run.
    auto o = decide(locked, locked, registry, "yes", 3);
    EXPECT_EQ(o.mode, "");
    EXPECT_NE(o.out.find("asks=0 shown=cannot,giveup\n"), std::string::npos) << o.out;
    EXPECT_EQ(readFile(registry), before);
}

TEST_F(StoreDecisionUnprivileged, NothingWritableAnywhereCannotSave) {
    const std::string locked = scratch.dir("locked", false);
    // The registry path lies in the locked folder too, so offering it would be pointless: asks
    // stays 0 although the helper would answer yes.
    auto o = decide(locked, locked, locked + "Tarvik/hkcu.reg", "yes");
    EXPECT_EQ(o.mode, "");
    EXPECT_NE(o.out.find("asks=0 shown=cannot,giveup\n"), std::string::npos) << o.out;
}

} // namespace

namespace {

// Another program holds the working directory's lock for ever: the decision's write test
// gives up after the bounded wait, the INI file there counts as failed for this run and
// stays as it was, and the decision goes on to the next place.
TEST_F(StoreTest, ALockHeldOnTheWorkingDirectoryFailsItsWriteTestInsteadOfHanging) {
    spit(cur + "Vornalet.ini", "[Global]\nSaveINI=1\n");
    // Shortens the wait to keep the test quick; the call returns the old value, which is restored
    // below.
    const auto previous = store::setLockWait(std::chrono::milliseconds(100));
    // An flock belongs to the open file description, so this lock also blocks another open of the
    // directory within the same process and can play the part of a second program.
    const int fd = open(cur.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    {
        TRegOrIni store;
        EXPECT_EQ(storePlace().Mode(), StoreMode::applica);
    }
    // Closing the only descriptor releases the lock.
    close(fd);
    store::setLockWait(previous);
    EXPECT_EQ(slurp(cur + "Vornalet.ini"), "[Global]\nSaveINI=1\n");
}

} // namespace
