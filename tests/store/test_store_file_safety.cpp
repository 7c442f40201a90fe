// Atomic writes, two writers at once, and directories that cannot be written, each with
// real processes.
#include "store/AtomicFile.h"
#include "store/IniFile.h"
#include "store/Registry.h"
#include "tests/TestEnv.h"
#include "tests/store/Subprocess.h"
#include "tests/support/Files.h"

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::slurp;
using testsupport::spit;

// The helper program's path comes from the build. Its first argument names the operation and the
// second the file to work on.
const std::string kHelper = STORE_FILE_HELPER;
const std::string kKey = "Software\\Tarvik\\Vornalet";

using testsupport::entriesIn;

TEST(AtomicFile, FailureBeforeTheRenameLeavesTheOldFileAndNoTemporary) {
    const std::string dir = testenv::freshDir("atomic_fault");
    // Starts with one INI file and one registry file, so that both replacing a file and creating a
    // new one can be interrupted.
    spit(dir + "Vornalet.ini", "[A]\nk=1\n");
    store::Registry reg(dir + "hkcu.reg");
    ASSERT_TRUE(reg.SetValue(kKey, store::RegValue::Dword("k", 1)));
    const std::string regBefore = slurp(dir + "hkcu.reg");

    int calls = 0;
    // The hook runs just before the temporary file takes the target's name. Returning false
    // abandons the write at that point, as a failure there would.
    store::setBeforeReplaceHook([&](const std::string& path) {
        ++calls;
        // The new text is complete in the temporary file at this point.
        bool sawTemp = false;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            sawTemp = sawTemp || e.path().filename().string().rfind(".", 0) == 0;
        // Temporary files are known by their leading dot; finding one shows that the new text is
        // written beside the target and not into it.
        EXPECT_TRUE(sawTemp) << path;
        return false;
    });
    EXPECT_FALSE(store::IniFile(dir + "Vornalet.ini").WriteString("A", "k", "2"));
    EXPECT_FALSE(store::IniFile(dir + "new.ini").WriteString("A", "k", "2"));
    EXPECT_FALSE(reg.SetValue(kKey, store::RegValue::Dword("k", 2)));
    // The hook outlives this test unless removed, and it refers to local variables that are gone
    // when the test ends.
    store::setBeforeReplaceHook({});

    // One call for each of the three writes, so none of them failed earlier for another reason or
    // went round the hook.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(slurp(dir + "Vornalet.ini"), "[A]\nk=1\n");
    EXPECT_EQ(slurp(dir + "hkcu.reg"), regBefore);
    EXPECT_FALSE(store::fileExists(dir + "new.ini"));
    // The two are Vornalet.ini and hkcu.reg.
    EXPECT_EQ(entriesIn(dir), 2) << "no temporary file is left";
}

// Kills a process that rewrites the file without pause, at a different moment each round;
// the file must always hold one whole write.
void killWhileWriting(const std::string& command, const std::string& path,
                      const std::function<std::optional<std::string>(const std::string&)>& read) {
    for (int round = 0; round < 25; ++round) {
        QProcess child;
        child.start(QString::fromStdString(kHelper),
                    {QString::fromStdString(command), QString::fromStdString(path)});
        ASSERT_TRUE(child.waitForStarted(30000));
        // Let it finish a few writes (it reports each one), then kill it mid-way in another.
        int seen = 0;
        // Waits for one to four reported writes depending on the round, for example three in round
        // 6, so the kill does not always follow the same write. At least one write is complete by
        // then, so the file must hold a value.
        while (seen < 1 + round % 4 && child.waitForReadyRead(30000))
            seen += static_cast<int>(child.readAll().count('\n'));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        // The child has to be gone before the file is read, or it could still be writing.
        child.waitForFinished(30000);

        // The value has the form n:digits, where the number n fixes both the length and the digit
        // of what follows. A mixture of two writes would therefore give itself away.
        auto value = read(path);
        ASSERT_TRUE(value) << "round " << round << ": the file lost its value";
        size_t colon = value->find(':');
        ASSERT_NE(colon, std::string::npos);
        long n = std::stol(value->substr(0, colon));
        std::string payload = value->substr(colon + 1);
        // For n = 12 the length is 20000 + 5 * 3000 = 35000.
        EXPECT_EQ(payload.size(), static_cast<size_t>(20000 + (n % 7) * 3000)) << "torn write";
        // All characters must be the last digit of n, so for n = 12 the payload is nothing but 2s.
        EXPECT_EQ(payload.find_first_not_of(static_cast<char>('0' + n % 10)), std::string::npos);
    }
}

TEST(AtomicFile, KillDuringIniWritesLeavesAWholeFile) {
    const std::string path = testenv::freshDir("kill_ini") + "Vornalet.ini";
    killWhileWriting("ini-churn", path, [](const std::string& p) {
        return store::IniFile(p).Value("Churn", "payload");
    });
}

TEST(AtomicFile, KillDuringRegistryWritesLeavesAWholeFile) {
    const std::string path = testenv::freshDir("kill_reg") + "hkcu.reg";
    // The return type is spelled out because the two returns, nullopt and a string, have different
    // types.
    killWhileWriting("reg-churn", path, [](const std::string& p) -> std::optional<std::string> {
        auto v = store::Registry(p).Value("Software\\Churn", "payload");
        if (!v) return std::nullopt;
        return v->data;
    });
}

// Two processes each write 150 keys of their own into the same file at the same time.
void twoWriters(const std::string& command, const std::string& path, const std::string& where,
                const std::function<int(const std::string&)>& countKeys) {
    // Both processes are started before either is waited for, otherwise the writes would not
    // overlap.
    QProcess a, b;
    const QString count = "150";
    a.start(QString::fromStdString(kHelper),
            {QString::fromStdString(command), QString::fromStdString(path),
             QString::fromStdString(where), "a", count});
    b.start(QString::fromStdString(kHelper),
            {QString::fromStdString(command), QString::fromStdString(path),
             QString::fromStdString(where), "b", count});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    // A write that fails in the helper must not be mistaken for a key lost to the other process.
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    // 2 * 150 keys. Each write puts a whole file in place, so reading, changing and replacing must
    // happen under one lock; otherwise one process would put back an older text without the
    // other's latest key.
    EXPECT_EQ(countKeys(path), 300) << "a concurrent write lost keys";
}

TEST(FileLocking, TwoProcessesWritingTheIniFileLoseNoKey) {
    const std::string path = testenv::freshDir("two_ini") + "Vornalet.ini";
    twoWriters("ini-keys", path, "Global", [](const std::string& p) {
        // Counts through a new object after both writers have ended, so the number reflects the
        // file.
        return static_cast<int>(store::IniFile(p).ReadSection("Global").size());
    });
}

TEST(FileLocking, TwoProcessesWritingTheRegistryLoseNoKey) {
    const std::string path = testenv::freshDir("two_reg") + "hkcu.reg";
    twoWriters("reg-keys", path, kKey + "\\Global", [](const std::string& p) {
        return static_cast<int>(store::Registry(p).Values(kKey + "\\Global").size());
    });
}

// Directories and files an unprivileged user may not write, made real by running the writes
// as nobody.
TEST(Unwritable, AnswersAndWritesFollowTheFileSystem) {
    subprocess::OpenScratch scratch;
    const std::string locked = scratch.dir("locked", false); // root's, 0755
    const std::string open = scratch.dir("open", true);      // nobody's
    spit(locked + "Vornalet.ini", "[A]\nk=1\n");
    // Owning the file is not enough: the new text needs a temporary file in the folder and a
    // rename there, and the folder is root's. The write must be refused.
    chown((locked + "Vornalet.ini").c_str(), subprocess::kNobody, subprocess::kNobody);
    spit(open + "rootfile.ini", "[A]\nk=1\n"); // root's 0644 file in nobody's folder
    // The opposite case: the folder would allow a rename over the file, but the file itself grants
    // this user no write access, and that must be respected.
    chmod((open + "rootfile.ini").c_str(), 0644);

    // The arguments form one helper command, and its exit code is the answer. The commands ending
    // in can just ask whether a write would work, and must agree with the ones ending in set.
    struct Case {
        const char* what;
        QStringList args;
        int expected; // 0 writable / written, 1 refused
    } cases[] = {
        {"ini in own folder",
         {"ini-set", QString::fromStdString(open + "a.ini"), "A", "k", "v"},
         0},
        {"ini can in own folder", {"ini-can", QString::fromStdString(open + "b.ini")}, 0},
        {"ini in locked folder",
         {"ini-set", QString::fromStdString(locked + "a.ini"), "A", "k", "v"},
         1},
        {"ini can in locked folder", {"ini-can", QString::fromStdString(locked + "a.ini")}, 1},
        {"own file in locked folder",
         {"ini-set", QString::fromStdString(locked + "Vornalet.ini"), "A", "k", "2"},
         1},
        {"root's file in own folder",
         {"ini-set", QString::fromStdString(open + "rootfile.ini"), "A", "k", "2"},
         1},
        {"registry in own folder",
         {"reg-set", QString::fromStdString(open + "Tarvik/hkcu.reg"), "Software", "n", "v"},
         0},
        {"registry can in locked folder",
         {"reg-can", QString::fromStdString(locked + "Tarvik/hkcu.reg")},
         1},
        {"registry in locked folder",
         {"reg-set", QString::fromStdString(locked + "hkcu.reg"), "Software", "n", "v"},
         1},
    };
    // Each case is a process of its own, and none stops the loop, so a failure names every case
    // concerned.
    for (const Case& c : cases) {
        auto result = subprocess::runUnprivileged(kHelper, c.args, scratch.root());
        EXPECT_EQ(result.exitCode, c.expected) << c.what;
    }
    // Exit codes alone could mislead, so the refused files are also checked to have kept their
    // text and not to have appeared.
    EXPECT_EQ(slurp(locked + "Vornalet.ini"), "[A]\nk=1\n");
    EXPECT_EQ(slurp(open + "rootfile.ini"), "[A]\nk=1\n");
    EXPECT_FALSE(store::fileExists(locked + "a.ini"));
    EXPECT_FALSE(store::fileExists(locked + "hkcu.reg"));
    // Nobody's write succeeded and the value can be read back by this process.
    EXPECT_EQ(store::IniFile(open + "a.ini").ReadString("A", "k", ""), "v");
    struct stat st {};
    ASSERT_EQ(stat((open + "Tarvik/hkcu.reg").c_str(), &st), 0);
    // The folder Tarvik did not exist before, so the write made it as well, and the new registry
    // file is readable and writable by its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only root can start a process as another user. When the tests run as an ordinary user, the
    // file belongs to that user instead of nobody.
    EXPECT_EQ(st.st_uid, geteuid() == 0 ? subprocess::kNobody : geteuid());
}

} // namespace
