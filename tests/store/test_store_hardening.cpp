// Settings files against hostile neighbours: a lock that is never released, links planted
// by someone else, special files, temporaries left by a killed writer; and the batching of
// writes into one commit per view.
#include "platform/TerminationFlag.h"
#include "store/AtomicFile.h"
#include "store/FileView.h"
#include "store/IniFile.h"
#include "store/Registry.h"
#include "tests/TestEnv.h"
#include "tests/support/Files.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

using testsupport::slurp;
using testsupport::spit;

// Keeps the permission, setuid, setgid and sticky bits and drops the file type. A failed stat
// gives 0, so a missing file can't pass for one of mode 0600. Links are followed.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Holds an exclusive lock on a directory, as another program (or user) might.
class HeldLock {
public:
    // A flock belongs to the open file description, not to the process, so this lock also
    // conflicts with one the store takes through its own open of the same directory. That lets a
    // single test process play both sides.
    explicit HeldLock(const std::string& dir) : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY)) {
        EXPECT_EQ(flock(fd_, LOCK_EX), 0);
    }
    // Closing the descriptor releases the lock too, so no separate unlock is needed.
    ~HeldLock() { close(fd_); }

private:
    int fd_;
};

// The lock wait is a process-wide setting. The fixture shortens it and puts the old value back, so
// later tests don't inherit the 100 ms.
class ShortLockWait : public ::testing::Test {
protected:
    void SetUp() override { previous = store::setLockWait(100ms); }
    void TearDown() override { store::setLockWait(previous); }
    std::chrono::milliseconds previous{};
};

TEST_F(ShortLockWait, ALockThatIsNeverReleasedMakesTheWriteFailNotHang) {
    const std::string dir = testenv::freshDir("lock_held");
    spit(dir + "Vornalet.ini", "[A]\nk=1\n");
    HeldLock other(dir);
    store::IniFile ini(dir + "Vornalet.ini");
    EXPECT_FALSE(ini.WriteString("A", "k", "2"));
    // The registry file lies in the same directory, so the one held lock stops this write as well.
    EXPECT_FALSE(store::Registry(dir + "hkcu.reg").SetValue("Software", {}));
    EXPECT_EQ(slurp(dir + "Vornalet.ini"), "[A]\nk=1\n");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "1") << "the dropped write is not shown either";
}

TEST(LockWait, ATerminationSignalEndsTheWaitAtOnce) {
    const std::string dir = testenv::freshDir("lock_signal");
    // The wait is far longer than the test may take, so an early return can only come from the
    // noted signal.
    const auto previous = store::setLockWait(10min);
    HeldLock other(dir);
    std::thread signal([] {
        // Gives the main thread time to enter the lock wait before the signal is noted.
        std::this_thread::sleep_for(200ms);
        platform::NoteTerminationSignal();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store::IniFile(dir + "Vornalet.ini").WriteString("A", "k", "1"));
    // The join must be reached on every path, since destroying a joinable thread ends the process.
    // That is why the check above is an EXPECT, which carries on after a failure.
    signal.join();
    store::setLockWait(previous);
    // Bounded by the signal, not by the ten minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
    EXPECT_FALSE(store::fileExists(dir + "Vornalet.ini"));
}

TEST(NewFiles, AreCreatedForTheirOwnerOnlyAndKeepTheirModeLater) {
    const std::string dir = testenv::freshDir("new_mode");
    // Under this mask a plain creation with 0666 would give 0644, so finding 0600 below shows that
    // the store itself asks for the narrower mode.
    const mode_t oldMask = umask(022);
    ASSERT_TRUE(store::IniFile(dir + "Vornalet.ini").WriteString("Files", "PreviousFile", "/x"));
    EXPECT_EQ(modeOf(dir + "Vornalet.ini"), 0600u);
    // Differs from the mode of a new file, so a rewrite that fell back to 0600 would show.
    chmod((dir + "Vornalet.ini").c_str(), 0644);
    ASSERT_TRUE(store::IniFile(dir + "Vornalet.ini").WriteString("Files", "PreviousFile", "/y"));
    EXPECT_EQ(modeOf(dir + "Vornalet.ini"), 0644u) << "an existing file keeps its mode";
    umask(oldMask);
}

TEST(SpecialFiles, AFifoOrADeviceAsTheSettingsFileIsNeitherReadNorBlockedOn) {
    const std::string dir = testenv::freshDir("special");
    // Opening a FIFO for reading normally blocks until a writer appears, so a store that opened it
    // plainly would hang here.
    ASSERT_EQ(mkfifo((dir + "Vornalet.ini").c_str(), 0600), 0);
    store::IniFile fifo(dir + "Vornalet.ini");
    EXPECT_EQ(fifo.ReadString("A", "k", "dflt"), "dflt");
    EXPECT_FALSE(fifo.WriteString("A", "k", "1"));
    // This device never reaches an end of file; reading it whole would not finish.
    EXPECT_FALSE(store::readFileBytes("/dev/zero"));
    EXPECT_EQ(store::IniFile("/dev/zero").ReadString("A", "k", "d"), "d");
}

// Links: the user's own are followed; another user's, or one in a directory anyone may
// change, make the place unwritable.
TEST(Links, OwnLinksAreFollowedOthersAndUnsafeOnesAreNot) {
    const std::string dir = testenv::freshDir("links");
    spit(dir + "target.ini", "[A]\nk=1\n");
    const std::string open = dir + "open/", sticky = dir + "sticky/";
    mkdir(open.c_str(), 0777);
    // mkdir's mode is reduced by the umask, so chmod sets the wide bits explicitly.
    chmod(open.c_str(), 0777);
    mkdir(sticky.c_str(), 0777);
    // In a sticky directory others may add entries but can't rename or delete this user's, so the
    // user's own link can't be swapped. Without the bit, as in the directory above, anyone could
    // replace it.
    chmod(sticky.c_str(), 01777);
    symlink((dir + "target.ini").c_str(), (open + "Vornalet.ini").c_str());
    symlink((dir + "target.ini").c_str(), (sticky + "Vornalet.ini").c_str());

    EXPECT_FALSE(store::canRewriteFile(open + "Vornalet.ini"));
    EXPECT_FALSE(store::IniFile(open + "Vornalet.ini").WriteString("A", "k", "2"));
    EXPECT_EQ(slurp(dir + "target.ini"), "[A]\nk=1\n");

    // Writes 3 where the refused attempt wrote 2, so the target's final text tells which of the
    // two went through.
    EXPECT_TRUE(store::IniFile(sticky + "Vornalet.ini").WriteString("A", "k", "3"));
    EXPECT_EQ(slurp(dir + "target.ini"), "[A]\nk=3\n");
}

TEST(Links, AnotherUsersLinkIsNeverWrittenThrough) {
    if (geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
    const std::string dir = testenv::freshDir("planted");
    const std::string victim = dir + "victim";
    spit(victim, "root's own\n");
    const std::string link = dir + "Vornalet.ini";
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    // lchown changes the owner of the link itself; chown would follow it and give away the victim
    // file.
    ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);

    EXPECT_FALSE(store::canRewriteFile(link));
    EXPECT_FALSE(store::IniFile(link).WriteBool("Global", "SaveStat", true));
    EXPECT_FALSE(store::Registry(link).SetValue("Software", {}));
    EXPECT_EQ(slurp(victim), "root's own\n");
    // Reading through it harms nothing.
    EXPECT_EQ(store::IniFile(link).ReadString("Global", "SaveStat", "d"), "d");
}

TEST(Temporaries, StaleOnesOfOurOwnAreRemovedAtTheNextWrite) {
    const std::string dir = testenv::freshDir("stale");
    // Only the first should go. Each of the others differs from it in one respect that must save
    // it: its age, a held lock, or the name of the file it belongs to.
    const std::string stale = dir + ".Vornalet.ini.Ab3dE9", fresh = dir + ".Vornalet.ini.X1y2Z3",
                      locked = dir + ".Vornalet.ini.L0cked", other = dir + ".other.ini.Ab3dE9";
    for (const auto& p : {stale, fresh, locked, other})
        spit(p, "partial");
    // One hour back for both access and modification time, well past the one-minute limit. The
    // fresh file is left out of the loop below and keeps its current time.
    const timeval old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    for (const auto& p : {stale, locked, other})
        utimes(p.c_str(), old);
    // A read-only descriptor is enough for flock. It stays open across the write below, because
    // closing it earlier would make this file look abandoned.
    const int lockFd = open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(flock(lockFd, LOCK_EX), 0); // a writer still at work

    ASSERT_TRUE(store::IniFile(dir + "Vornalet.ini").WriteString("A", "k", "1"));
    close(lockFd);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(fresh)) << "younger than a minute: maybe in use";
    EXPECT_TRUE(std::filesystem::exists(locked));
    EXPECT_TRUE(std::filesystem::exists(other)) << "not of this file's pattern";
}

TEST(Temporaries, AnotherUsersAreLeftAlone) {
    if (geteuid() != 0) GTEST_SKIP() << "making another user's file needs root";
    const std::string dir = testenv::freshDir("stale_other");
    const std::string theirs = dir + ".Vornalet.ini.Ab3dE9";
    spit(theirs, "partial");
    // Name, age and lack of a lock all match a removable temporary, so only the owner differs.
    // Root could delete it, so its survival isn't just a refused unlink.
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    const timeval old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    utimes(theirs.c_str(), old);
    ASSERT_TRUE(store::IniFile(dir + "Vornalet.ini").WriteString("A", "k", "1"));
    EXPECT_TRUE(std::filesystem::exists(theirs));
}

// Batched writes: one view, one commit.
TEST(Batch, WritesOfAViewReachTheDiskAsOneRewriteAndNoneWhenNothingChanged) {
    const std::string dir = testenv::freshDir("batch");
    const std::string path = dir + "Vornalet.ini";
    spit(path, "[A]\nk=1\n");
    // The counter runs on through the process, so the tests compare differences, not absolute
    // values.
    const auto before = store::replacedFiles();
    {
        // With AtEnd the writes are held until the object is destroyed, so the enclosing block
        // decides when the commit happens.
        store::IniFile ini(path, store::IniFile::Commit::AtEnd);
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(ini.WriteInteger("B", "key" + std::to_string(i), i));
        ini.DeleteKey("A", "k");
        EXPECT_EQ(ini.ReadInteger("B", "key7", -1), 7) << "reads see the writes";
        EXPECT_EQ(slurp(path), "[A]\nk=1\n") << "nothing on disk before the end";
    }
    // Forty writes and one deletion end in a single replacement of the file.
    EXPECT_EQ(store::replacedFiles() - before, 1u);
    EXPECT_EQ(store::IniFile(path).ReadInteger("B", "key39", -1), 39);
    EXPECT_FALSE(store::IniFile(path).ValueExists("A", "k"));

    const auto after = store::replacedFiles();
    {
        store::IniFile ini(path, store::IniFile::Commit::AtEnd);
        ini.WriteInteger("B", "key3", 3); // the value it has
        ini.ReadInteger("B", "key4", 0);
    }
    EXPECT_EQ(store::replacedFiles(), after) << "an unchanged file is not rewritten";
}

TEST(Batch, TwoObjectsOnOneFileShareTheViewAndABatchMakesThemOneCommit) {
    const std::string dir = testenv::freshDir("batch_share");
    const std::string path = dir + "Vornalet.ini", reg = dir + "hkcu.reg";
    const auto before = store::replacedFiles();
    {
        // Declared before the other objects of this block so that it is destroyed last; its end is
        // what lets the held writes reach the disk.
        store::StoreBatch batch;
        {
            store::IniFile first(path, store::IniFile::Commit::AtEnd);
            first.WriteString("A", "one", "1");
            // Opened while the first object still has an uncommitted write, which it must see
            // without any help from the disk.
            store::IniFile second(path, store::IniFile::Commit::AtEnd);
            EXPECT_EQ(second.ReadString("A", "one", ""), "1");
            second.WriteString("A", "two", "2");
            EXPECT_EQ(first.ReadString("A", "two", ""), "2");
        }
        // Written through an object that would commit each write, still held by the batch.
        EXPECT_TRUE(store::IniFile(path).WriteString("A", "three", "3"));
        store::Registry(reg).SetValue("Software\\X", store::RegValue::Dword("n", 1));
        // Both AtEnd objects are already gone here, so only the batch can be holding the writes
        // back.
        EXPECT_FALSE(store::fileExists(path));
        EXPECT_FALSE(store::fileExists(reg));
    }
    // Three INI writes and one registry value make two replacements, one for each path.
    EXPECT_EQ(store::replacedFiles() - before, 2u) << "one rewrite per file";
    EXPECT_EQ(slurp(path), "[A]\none=1\ntwo=2\nthree=3\n");
    EXPECT_TRUE(store::Registry(reg).Value("Software\\X", "n"));
}

TEST(Batch, TheCommitReplaysOnWhatAnotherProcessWroteMeanwhile) {
    const std::string dir = testenv::freshDir("batch_merge");
    const std::string path = dir + "Vornalet.ini";
    spit(path, "[Files]\nPreviousFile=/a\nPreviousFilePozic=5\n");
    {
        store::IniFile ini(path, store::IniFile::Commit::AtEnd);
        ini.WriteString("Files", "PreviousFile", "/b");
        // Both keys are changed so that a half-merged result, such as /b with 9, would fail the
        // comparison.
        ini.WriteString("Files", "PreviousFilePozic", "7");
        // Another instance commits its own keys while this view is open.
        spit(path, "[Files]\nPreviousFile=/c\nPreviousFilePozic=9\n[Other]\nx=1\n");
    }
    // The view's two writes are applied to the newer text: /c becomes /b and 9 becomes 7, while
    // [Other], absent when the test began, stays.
    EXPECT_EQ(slurp(path), "[Files]\nPreviousFile=/b\nPreviousFilePozic=7\n[Other]\nx=1\n")
        << "the last commit wins whole, and the other's keys are kept";
}

} // namespace
