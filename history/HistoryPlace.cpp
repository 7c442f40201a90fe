#include "history/HistoryPlace.h"

#include "platform/Utf8.h"
#include "store/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace history {

namespace {

namespace fs = std::filesystem;

HistoryPlace refused(const QString& problem) {
    HistoryPlace place;
    place.problem = problem;
    return place;
}

// Makes every missing folder of dir for the user alone; true when dir is a folder then.
bool makeFolders(const fs::path& dir) {
    fs::path partial;
    for (const auto& part : dir) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    std::error_code ec;
    return fs::is_directory(dir, ec);
}

// A group may write only when it is the user's own group (Debian's private user groups).
bool othersMayWrite(const struct stat& st) {
    return (st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && st.st_gid != getegid());
}

// Closes a file of the user's own to the group and others.
void closeToOthers(const std::string& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) return;
    if ((st.st_mode & 077) != 0) ::chmod(file.c_str(), st.st_mode & 0700);
}

} // namespace

HistoryPlace prepareHistoryPlace(const QString& path, bool create) {
    const std::string native = QFile::encodeName(path).toStdString();
    const auto target = store::writeTarget(native);
    if (!target)
        return refused(utf("ссылка на файл принадлежит другому пользователю или лежит в папке, "
                           "куда могут писать другие"));
    const fs::path file(*target);
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const QString dirText = QDir::toNativeSeparators(QFile::decodeName(dir.c_str()));

    struct stat dst {};
    if (::stat(dir.c_str(), &dst) != 0) {
        if (!create) return {HistoryPlace::State::Missing, {}, {}};
        if (!makeFolders(dir) || ::stat(dir.c_str(), &dst) != 0)
            return refused(utf("не удаётся создать папку %1").arg(dirText));
    }
    if (!S_ISDIR(dst.st_mode)) return refused(utf("%1 — не папка").arg(dirText));
    if (dst.st_uid != geteuid())
        return refused(utf("папка %1 принадлежит другому пользователю").arg(dirText));
    if (othersMayWrite(dst))
        return refused(utf("в папку %1 могут писать другие пользователи").arg(dirText));

    HistoryPlace place;
    place.file = QFile::decodeName(file.c_str());
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return refused(utf("это не файл"));
        if (st.st_uid != geteuid()) return refused(utf("файл принадлежит другому пользователю"));
        for (const char* suffix : {"", "-wal", "-shm"})
            closeToOthers(*target + suffix);
        place.state = HistoryPlace::State::Ready;
        return place;
    }
    if (!create) return {HistoryPlace::State::Missing, {}, {}};
    // Made here rather than by SQLite, which would make it 0644 and its -wal and -shm alike.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return refused(utf("не удаётся создать файл"));
    if (fd >= 0) ::close(fd);
    // Another instance may have made it meanwhile; anything else in its place is refused.
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
        return refused(utf("это не файл"));
    place.state = HistoryPlace::State::Ready;
    return place;
}

} // namespace history
