/*
 * Reads small files whole and rewrites them so that writers using the same directory lock cannot
 * interleave. editFileLocked does the work: writeTarget resolves links, DirLock guards the
 * resulting directory, the text is read under that lock, and the caller's callback decides what
 * happens to it. New text goes to a temporary file, is synced and is then renamed into place.
 * removeFileLocked takes the same path with a fixed answer, while canRewriteFile and canEditFile
 * predict the outcome without locking. The hook, the lock wait and the replacement count are
 * shared by the whole process.
 */
#include "store/AtomicFile.h"

#include "platform/RegularFile.h"
#include "platform/TerminationFlag.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace store {
namespace {

// A static inside a function is built on first use, so the order in which source files are
// initialised does not matter.
std::function<bool(const std::string&)>& beforeReplaceHook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

std::chrono::milliseconds& lockWait() {
    static std::chrono::milliseconds wait = 2000ms;
    return wait;
}

unsigned long& replacedCount() {
    static unsigned long count = 0;
    return count;
}

// Once the user asked the program to end, a lock is waited for only briefly.
constexpr std::chrono::milliseconds kLockWaitWhileEnding = 250ms;
// A temporary of ours older than this, and not locked, was left by a killed writer.
constexpr std::chrono::seconds kStaleTemporary = 60s;

// A bare name such as "a.json" has an empty parent, which open and access would reject, so it
// becomes ".".
std::string parentOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// The process's umask, read without changing it (umask(2) can only be read by setting it).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value is octal text: "Umask: 0022" yields 022, and stoul skips the blank before the
        // digits.
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

// Wakes the calling thread every few milliseconds while it waits in a blocking flock, so
// the wait keeps the kernel's fair queue and can still end at its bound or at a termination
// signal. The signal's handler does nothing; it only interrupts the wait.
class WakeUps {
public:
    WakeUps() {
        // The handler is installed once per process and the outcome remembered; if that failed,
        // armed() stays false and the caller has to poll.
        static const bool installed = [] {
            struct sigaction action = {};
            action.sa_handler = [](int) {};
            sigemptyset(&action.sa_mask);
            action.sa_flags = 0; // no SA_RESTART: the wait returns EINTR
            return sigaction(kSignal, &action, nullptr) == 0;
        }();
        if (!installed) return;
        sigevent event = {};
        // Directs the signal at this very thread; sent to the process, it could interrupt another
        // thread and leave this flock blocked.
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = kSignal;
        event._sigev_un._tid = gettid(); // sigev_notify_thread_id
        if (timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) return;
        armed_ = true;
        itimerspec every = {};
        // First tick after 20 ms, then one every 20 ms. It has to repeat, because a tick that
        // lands just before flock is entered interrupts nothing.
        every.it_value.tv_nsec = every.it_interval.tv_nsec = 20'000'000;
        timer_settime(timer_, 0, &every, nullptr);
    }
    ~WakeUps() {
        if (armed_) timer_delete(timer_);
    }
    WakeUps(const WakeUps&) = delete;
    WakeUps& operator=(const WakeUps&) = delete;
    bool armed() const { return armed_; }

private:
    static inline const int kSignal = SIGRTMIN + 3;
    timer_t timer_{};
    bool armed_ = false;
};

// Holds an exclusive flock on a directory for the object's lifetime. Only running out of time is
// reported through timedOut(); where the directory cannot be opened or locked at all, the caller
// proceeds without a lock.
class DirLock {
public:
    explicit DirLock(const std::string& dir) {
        fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return; // an unreadable directory: the write is still atomic, only unlocked
        // A free lock is taken here without setting up a timer.
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) return; // no locking here: go on
        const auto start = std::chrono::steady_clock::now();
        // Signals are compared by count, so one that came before the wait only shortens it, while
        // one that comes during it ends it.
        const unsigned signalsBefore = platform::TerminationSignalCount();
        WakeUps wakeUps;
        for (;;) {
            // With the timer armed, the blocking call returns with EINTR at each tick and the
            // checks below run; without it, the lock is polled every 5 ms.
            const int result =
                wakeUps.armed() ? flock(fd_, LOCK_EX) : flock(fd_, LOCK_EX | LOCK_NB);
            if (result == 0) return;
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            if (platform::TerminationSignalCount() != signalsBefore) break;
            // After an earlier signal the default 2000 ms shrinks to 250 ms, but a configured wait
            // below 250 ms is kept.
            const auto limit =
                signalsBefore ? std::min(lockWait(), kLockWaitWhileEnding) : lockWait();
            if (std::chrono::steady_clock::now() - start >= limit) break;
            if (!wakeUps.armed()) std::this_thread::sleep_for(5ms);
        }
        timedOut_ = true;
    }
    ~DirLock() {
        if (fd_ >= 0) close(fd_); // closing releases the lock
    }
    DirLock(const DirLock&) = delete;
    DirLock& operator=(const DirLock&) = delete;
    bool timedOut() const { return timedOut_; }
    // Makes the rename or unlink itself durable; syncing a file covers its contents, not its
    // directory entry.
    void syncDir() const {
        if (fd_ >= 0) fsync(fd_);
    }

private:
    int fd_ = -1;
    bool timedOut_ = false;
};

bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    // write may take only part: if 60 of 100 bytes go out, the next call starts at byte 60 with 40
    // left.
    while (left > 0) {
        ssize_t n = write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool makeParentDirs(const std::string& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    fs::path partial;
    // Creates each prefix in turn: for "/a/b" that is "/", "/a" and "/a/b", where those already
    // present answer EEXIST.
    for (const auto& part : fs::path(dir)) {
        partial /= part;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also comes back when a plain file has the name, so the result is checked once more.
    return fs::is_directory(dir, ec);
}

bool dirWritable(const std::string& dir) {
    // Creating, renaming or unlinking an entry takes both write and search permission on the
    // directory.
    return access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string temporaryPrefix(const std::string& target) {
    return "." + fs::path(target).filename().string() + ".";
}

// ".name.XXXXXX" as mkstemp makes it.
bool isOurTemporary(const std::string& entry, const std::string& prefix) {
    // The exact length spares neighbours that share the prefix: for a.json, ".a.json.bak" has
    // three characters after it, not six.
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Runs under the directory lock. A writer locks its temporary while it lives, so one that can
// be locked here belongs to nobody.
void removeStaleTemporaries(const std::string& dir, const std::string& target) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    const std::string prefix = temporaryPrefix(target);
    const time_t now = time(nullptr);
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (!isOurTemporary(name, prefix)) continue;
        const std::string path = dir + "/" + name;
        struct stat st {};
        // lstat looks at the entry itself, so a link is never taken for a regular file of this
        // user.
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
            continue;
        // A new temporary is unlocked for a moment between mkstemp and flock; the minimum age
        // keeps it from being swept then.
        if (now - st.st_mtime < kStaleTemporary.count()) continue;
        // The entry may have changed since lstat: O_NOFOLLOW refuses a link and O_NONBLOCK keeps a
        // FIFO from blocking the open.
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
        close(fd);
    }
    closedir(d);
}

} // namespace

std::optional<std::string> readFileBytes(const std::string& path) {
    return platform::readRegularFile(path, kMaxSettingsFileBytes);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool hasNoWriteBits(const std::string& path) {
    struct stat st {};
    // A missing file gives false, so it can still be created. Mode 0444 gives true, 0464 false
    // because of the group's write bit.
    return stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

std::optional<std::string> writeTarget(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        // A missing entry ends the walk too, so a dangling link yields the name at which the file
        // would be created.
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        const std::string dir = parentOf(current);
        struct stat dst {};
        if (st.st_uid != geteuid() || stat(dir.c_str(), &dst) != 0) return std::nullopt;
        // Mode 0777 is refused, while 01777 passes because of its sticky bit.
        if ((dst.st_mode & S_IWOTH) && !(dst.st_mode & S_ISVTX)) return std::nullopt;
        std::string link(static_cast<size_t>(PATH_MAX), '\0');
        const ssize_t n = readlink(current.c_str(), link.data(), link.size());
        // A result that fills the whole buffer may have been cut short, so it is refused.
        if (n <= 0 || static_cast<size_t>(n) >= link.size()) return std::nullopt;
        link.resize(static_cast<size_t>(n));
        // A relative link counts from the directory it lies in: "/a/b" pointing to "../c" leads to
        // "/a/../c".
        current = link.front() == '/' ? link : dir + "/" + link;
    }
    return std::nullopt; // a loop of links
}

bool canRewriteFile(const std::string& path) {
    try {
        const auto target = writeTarget(path);
        if (!target) return false;
        struct stat st {};
        if (stat(target->c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) return false;
            if (access(target->c_str(), W_OK) != 0) return false;
        }
        // The directory matters even for an existing file, since a rewrite creates a temporary
        // there and renames it.
        return dirWritable(parentOf(*target));
    } catch (...) {
        return false;
    }
}

bool canEditFile(const std::string& path, const EditOptions& options) {
    try {
        std::error_code ec;
        fs::path dir = fs::path(path).parent_path();
        if (!options.createParentDirs || dir.empty() || fs::is_directory(dir, ec))
            return canRewriteFile(path);
        // Climbs to the nearest existing ancestor: for "/home/u/x/y/f" with only "/home/u"
        // present, that directory decides.
        while (!dir.empty() && !fs::exists(dir, ec)) {
            // The root is its own parent, so without this check the climb could go on forever.
            if (dir == dir.parent_path()) break;
            dir = dir.parent_path();
        }
        return fs::is_directory(dir, ec) && dirWritable(dir.string());
    } catch (...) {
        return false;
    }
}

bool editFileLocked(const std::string& path,
                    const std::function<FileEdit(std::string& text, bool existed)>& edit,
                    const EditOptions& options) {
    // Declared outside the try block so that the catch handler can remove a leftover temporary.
    std::string temp;
    try {
        const auto safeTarget = writeTarget(path);
        if (!safeTarget) return false;
        const std::string target = *safeTarget;
        const std::string dir = parentOf(target);
        // Has to come before DirLock, which opens this directory.
        if (options.createParentDirs && !makeParentDirs(dir)) return false;
        if (hasNoWriteBits(target)) return false;

        DirLock lock(dir);
        if (lock.timedOut()) return false;
        // The file is examined only once the lock is held, so the mode, owner and text used below
        // are not from before another locked writer's change.
        struct stat st {};
        const bool existed = stat(target.c_str(), &st) == 0;
        std::string text;
        if (existed) {
            if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) return false;
            auto current = readFileBytes(target);
            if (!current) return false; // never replace what could not be read
            text = std::move(*current);
        } else if (!dirWritable(dir)) {
            return false;
        }

        // The callback edits text in place while the lock is held, so a slow one keeps other
        // writers waiting.
        switch (edit(text, existed)) {
        case FileEdit::Keep:
            return dirWritable(dir); // as a write would have needed it

        case FileEdit::Remove:
            if (!existed) return true;
            // A file that vanished in the meantime counts as removed.
            if (unlink(target.c_str()) != 0 && errno != ENOENT) return false;
            lock.syncDir();
            return true;
        case FileEdit::Write:
            break;
        }

        removeStaleTemporaries(dir, target);
        // The temporary shares the target's directory because rename cannot cross file systems.
        temp = dir + "/" + temporaryPrefix(target) + "XXXXXX";
        int fd = mkstemp(temp.data());
        if (fd < 0) {
            temp.clear();
            return false;
        }
        flock(fd, LOCK_EX | LOCK_NB); // marks it as alive for the stale-temporary sweep
        // fchmod ignores the umask, so it is applied by hand: 0666 under umask 022 becomes 0644.
        // An existing file keeps its own bits.
        const mode_t mode =
            existed ? (st.st_mode & 07777) : (options.newFileMode & ~currentUmask());
        bool ok = writeAll(fd, text) && fchmod(fd, mode) == 0;
        if (ok && existed && geteuid() == 0 && (st.st_uid != 0 || st.st_gid != 0)) {
            // Root rewriting someone's file keeps it theirs.
            if (fchown(fd, st.st_uid, st.st_gid) != 0) ok = false;
        }
        // Must precede the rename, or a crash could leave the new name on contents that never
        // reached the disk.
        ok = ok && fsync(fd) == 0;
        if (ok && beforeReplaceHook()) ok = beforeReplaceHook()(target);
        if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
        // Closed only after the rename, so the temporary stays locked for as long as it has its
        // temporary name.
        close(fd);
        if (!ok) {
            unlink(temp.c_str());
            return false;
        }
        ++replacedCount();
        lock.syncDir();
        return true;
    } catch (...) {
        if (!temp.empty()) unlink(temp.c_str());
        return false;
    }
}

// Links are resolved first, so the file a link leads to is removed and the link stays. A missing
// file in a writable directory counts as success.
bool removeFileLocked(const std::string& path) {
    return editFileLocked(path, [](std::string&, bool) { return FileEdit::Remove; });
}

void setBeforeReplaceHook(std::function<bool(const std::string& path)> hook) {
    beforeReplaceHook() = std::move(hook);
}

std::chrono::milliseconds setLockWait(std::chrono::milliseconds wait) {
    return std::exchange(lockWait(), wait);
}

unsigned long replacedFiles() {
    return replacedCount();
}

} // namespace store
