#include "books/BookCache.h"

#include <QCryptographicHash>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace books {

namespace {

constexpr std::string_view TextSuffix = ".txt";
constexpr std::string_view TemporaryPrefix = ".extract-";
// Hex digits of the path's hash at the start of a name; the version's hash follows.
constexpr std::size_t PathHexDigits = 32;
// A temporary is judged only once its extraction has had time to lock it.
constexpr std::time_t TemporaryGrace = 60;

bool IsCacheText(const std::string& name) {
    return name.size() == 64 + TextSuffix.size() && name.ends_with(TextSuffix);
}

std::string HexHash(const std::string& key) {
    return QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// A temporary whose extraction is gone: nobody holds its lock (an extraction locks its
// temporary from creation to rename, and the lock dies with the process).
bool IsAbandoned(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

} // namespace

std::string DefaultBookCacheDir() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.cache";
    }
    return base + "/Tarvik/Vornalet/";
}

std::string BookCacheName(const std::string& path, const struct stat& st) {
    // The format's version is part of the key, so a better extraction replaces old texts.
    // The change time catches a book rewritten in place with its old size and time put back.
    const std::string version =
        "books-2\n" + std::to_string(st.st_size) + "\n" + std::to_string(st.st_mtim.tv_sec) + "." +
        std::to_string(st.st_mtim.tv_nsec) + "\n" + std::to_string(st.st_ctim.tv_sec) + "." +
        std::to_string(st.st_ctim.tv_nsec) + "\n" + std::to_string(st.st_ino) + "\n" +
        std::to_string(st.st_dev) + "\n" + path;
    return HexHash("books-path\n" + path).substr(0, PathHexDigits) +
           HexHash(version).substr(0, 64 - PathHexDigits) + std::string(TextSuffix);
}

bool SameBookPath(const std::string& name, const std::string& other) {
    return IsCacheText(name) && IsCacheText(other) &&
           name.compare(0, PathHexDigits, other, 0, PathHexDigits) == 0;
}

bool MakeCacheDir(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path(dir);
    if (path.has_filename() == false) path = path.parent_path();
    std::vector<fs::path> missing;
    for (fs::path p = path; !p.empty() && !fs::exists(fs::symlink_status(p, ec));
         p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
    // The cache itself is trusted only as the user's own directory, reached through no
    // link: another user's folder (made first in a shared cache home) could plant texts or
    // links there.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool trusted = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
    if (trusted && (st.st_mode & 077) != 0) trusted = fchmod(fd, 0700) == 0;
    close(fd);
    return trusted;
}

void PruneBookCache(const std::string& dir, std::uint64_t capBytes, const std::string& keep) {
    struct Entry {
        struct timespec used;
        std::uint64_t size;
        std::string path;
    };
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    const std::string slash = dir.ends_with('/') ? "" : "/";
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        const bool temporary = name.starts_with(TemporaryPrefix);
        if (!temporary && !IsCacheText(name)) continue;
        const std::string path = dir + slash + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
            continue;
        if (temporary && now - st.st_mtime >= TemporaryGrace && IsAbandoned(path) &&
            unlink(path.c_str()) == 0)
            continue;
        // A book read again after it changed needs its old text no more.
        if (name != keep && SameBookPath(name, keep) && unlink(path.c_str()) == 0) continue;
        total += static_cast<std::uint64_t>(st.st_size);
        if (!temporary && name != keep)
            entries.push_back({st.st_mtim, static_cast<std::uint64_t>(st.st_size), path});
    }
    closedir(d);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.used.tv_sec != b.used.tv_sec ? a.used.tv_sec < b.used.tv_sec
                                              : a.used.tv_nsec < b.used.tv_nsec;
    });
    for (const Entry& entry : entries) {
        if (total <= capBytes) break;
        if (unlink(entry.path.c_str()) == 0) total -= entry.size;
    }
}

} // namespace books
