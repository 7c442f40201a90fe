/*
 * Reads whole files and rewrites them so that a reader finds either the old content or the new. An
 * edit locks the directory, reads the current text, lets a callback change it, writes a temporary
 * file beside the target and renames it into place. Failures are reported as false or an empty
 * optional, and exceptions are caught in the functions that read or edit.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {
namespace {

// One hook shared by the process, built on first use; empty means no check before replacing.
std::function<bool(const std::string&)>& beforeReplaceHook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

// A symbolic link is written through: the file it names is replaced, the link stays.
std::string resolveTarget(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it and never report one.
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        fs::path target = fs::weakly_canonical(path, ec);
        if (!ec) return target.string();
    }
    return path;
}

std::string parentOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    // A bare file name has an empty parent, which open and mkdir could not use, so it becomes the
    // current directory.
    return parent.empty() ? std::string(".") : parent.string();
}

// The process's umask, read without changing it (umask(2) can only be read by setting it).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value is octal text: "0022" becomes 022. Without such a line the usual 022 is
        // assumed.
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

// Holds an exclusive lock on a directory for the object's lifetime. The directory is locked rather
// than the file because a rename puts a new file under the name, and a lock on the old one would
// no longer keep others out. It is advisory: only programs that also take it wait.
class DirLock {
public:
    explicit DirLock(const std::string& dir) {
        fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return; // an unreadable directory: the write is still atomic, only unlocked
        // A signal can interrupt the wait, so it is taken up again.
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~DirLock() {
        if (fd_ >= 0) close(fd_); // closing releases the lock
    }
    DirLock(const DirLock&) = delete;
    DirLock& operator=(const DirLock&) = delete;
    // Flushes the directory's entries, so that a finished rename or removal survives a crash.
    void syncDir() const {
        if (fd_ >= 0) fsync(fd_);
    }

private:
    int fd_ = -1;
};

bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write may accept only part of the data; the loop goes on from where it stopped.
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
    // For "/a/b" this tries "/", "/a" and "/a/b". EEXIST also comes back when a plain file is in
    // the way, hence the final directory check.
    for (const auto& part : fs::path(dir)) {
        partial /= part;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return fs::is_directory(dir, ec);
}

bool dirWritable(const std::string& dir) {
    // Creating, renaming and removing entries needs write and search permission on the directory,
    // not on the file.
    return access(dir.c_str(), W_OK | X_OK) == 0;
}

} // namespace

std::optional<std::string> readFileBytes(const std::string& path) {
    try {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        struct stat st {};
        // Only regular files are read. An empty file gives an empty string, which differs from the
        // nullopt of a failure.
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            return std::nullopt;
        }
        std::string text;
        char buffer[65536];
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                close(fd);
                return std::nullopt;
            }
            if (n == 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
        close(fd);
        return text;
    } catch (...) {
        return std::nullopt;
    }
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool hasNoWriteBits(const std::string& path) {
    struct stat st {};
    // Tests the mode bits themselves because root passes an access check even on a read-only file.
    // A missing file gives false.
    return stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

bool canRewriteFile(const std::string& path) {
    try {
        std::string target = resolveTarget(path);
        struct stat st {};
        // A missing target is acceptable; then the directory alone decides.
        if (stat(target.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) return false;
            if (access(target.c_str(), W_OK) != 0) return false;
        }
        return dirWritable(parentOf(target));
    } catch (...) {
        return false;
    }
}

bool editFileLocked(const std::string& path,
                    const std::function<FileEdit(std::string& text, bool existed)>& edit,
                    const EditOptions& options) {
    std::string temp;
    try {
        const std::string target = resolveTarget(path);
        const std::string dir = parentOf(target);
        if (options.createParentDirs && !makeParentDirs(dir)) return false;
        if (hasNoWriteBits(target)) return false;

        DirLock lock(dir);
        struct stat st {};
        // Looked up and read under the lock, so that an edit by another holder is not overwritten
        // with text based on older content.
        const bool existed = stat(target.c_str(), &st) == 0;
        std::string text;
        if (existed) {
            if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) return false;
            auto current = readFileBytes(target);
            if (!current) return false; // never replace what could not be read
            text = std::move(*current);
        }

        switch (edit(text, existed)) {
        case FileEdit::Keep:
            return true;
        case FileEdit::Remove:
            if (!existed) return true;
            // A file that has vanished meanwhile counts as removed.
            if (unlink(target.c_str()) != 0 && errno != ENOENT) return false;
            lock.syncDir();
            return true;
        case FileEdit::Write:
            break;
        }

        // The temporary file lies in the target's directory because rename cannot cross file
        // systems.
        temp = dir + "/." + fs::path(target).filename().string() + ".XXXXXX";
        int fd = mkstemp(temp.data());
        if (fd < 0) {
            // Cleared so that no cleanup unlinks a name that was not created here.
            temp.clear();
            return false;
        }
        // An existing file keeps its permission bits. fchmod ignores the umask, so it is applied
        // by hand for a new one: 0666 under 022 becomes 0644.
        const mode_t mode =
            existed ? (st.st_mode & 07777) : (options.newFileMode & ~currentUmask());
        bool ok = writeAll(fd, text) && fchmod(fd, mode) == 0;
        if (ok && existed && geteuid() == 0 && (st.st_uid != 0 || st.st_gid != 0)) {
            // Root rewriting someone's file keeps it theirs.
            if (fchown(fd, st.st_uid, st.st_gid) != 0) ok = false;
        }
        // The data must reach the disk before the rename, or a crash could leave the name on an
        // incomplete file.
        ok = ok && fsync(fd) == 0;
        // close stands first so that it runs even after an earlier failure.
        ok = (close(fd) == 0) && ok;
        // The hook runs when the new content is complete but not yet visible; returning false
        // discards it and leaves the target as it was.
        if (ok && beforeReplaceHook()) ok = beforeReplaceHook()(target);
        if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
        if (!ok) {
            unlink(temp.c_str());
            return false;
        }
        lock.syncDir();
        return true;
    } catch (...) {
        // An exception, for instance from the hook, must not leave the temporary file behind.
        if (!temp.empty()) unlink(temp.c_str());
        return false;
    }
}

bool removeFileLocked(const std::string& path) {
    // A file that does not exist counts as success; one without write bits is refused, as for any
    // edit.
    return editFileLocked(path, [](std::string&, bool) { return FileEdit::Remove; });
}

void setBeforeReplaceHook(std::function<bool(const std::string& path)> hook) {
    beforeReplaceHook() = std::move(hook);
}

} // namespace platform
