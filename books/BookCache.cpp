#include "books/BookCache.h"

#include <QCryptographicHash>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace books {

namespace {

constexpr std::string_view TextSuffix = ".txt";

bool IsCacheText(const std::string& name) {
    return name.size() == 64 + TextSuffix.size() && name.ends_with(TextSuffix);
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
    const std::string key = "books-1\n" + path + "\n" + std::to_string(st.st_size) + "\n" +
                            std::to_string(st.st_mtim.tv_sec) + "." +
                            std::to_string(st.st_mtim.tv_nsec) + "\n" + std::to_string(st.st_ino) +
                            "\n" + std::to_string(st.st_dev);
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256);
    return hash.toHex().toStdString() + std::string(TextSuffix);
}

bool MakeCacheDir(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path(dir);
    if (path.has_filename() == false) path = path.parent_path();
    std::vector<fs::path> missing;
    for (fs::path p = path; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
    return fs::is_directory(path, ec);
}

void PruneBookCache(const std::string& dir, std::uint64_t capBytes, const std::string& keep) {
    namespace fs = std::filesystem;
    struct Entry {
        fs::file_time_type used;
        std::uint64_t size;
        fs::path path;
    };
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    std::error_code ec;
    const auto staleBefore = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        const fs::file_time_type used = entry.last_write_time(ec);
        if (ec) continue;
        if (name.starts_with(".extract-")) {
            if (used < staleBefore) fs::remove(entry.path(), ec);
            continue;
        }
        if (!IsCacheText(name)) continue;
        const std::uint64_t size = entry.file_size(ec);
        if (ec) continue;
        total += size;
        if (name != keep) entries.push_back({used, size, entry.path()});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& entry : entries) {
        if (total <= capBytes) break;
        if (fs::remove(entry.path, ec)) total -= entry.size;
    }
}

} // namespace books
