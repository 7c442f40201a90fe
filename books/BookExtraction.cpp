#include "books/BookExtraction.h"

#include "books/BookCache.h"
#include "books/BookTextWriter.h"
#include "books/ByteSource.h"
#include "books/EpubText.h"
#include "books/Fb2Text.h"
#include "books/OfficeText.h"
#include "books/PdfText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace books {

namespace {

std::string Absolute(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Writes the book's text through out; the book file is already open as fd.
BookProblem WriteText(int fd, const struct stat& st, const std::string& path, BookFormat format,
                      const BookOpenOptions& options, BookTextWriter& out, std::string& notice) {
    if (format == BookFormat::Fb2 || format == BookFormat::Html) {
        ProgressMeter meter(options.progress, static_cast<std::uint64_t>(st.st_size));
        FdSource source(fd, &meter);
        return format == BookFormat::Fb2 ? ExtractFb2(source, out)
                                         : ExtractHtml(source, out, /*withTitle=*/true);
    }
    if (format == BookFormat::Pdf) return ExtractPdf(path, options.progress, out);
    ZipArchive archive;
    if (BookProblem problem = archive.Open(path)) return problem;
    const MeterMaker makeMeter = [&](std::uint64_t total) {
        return ProgressMeter(options.progress, total);
    };
    if (format == BookFormat::Epub)
        return ExtractEpub(archive, options.limits, makeMeter, out, &notice);
    if (format == BookFormat::Docx) return ExtractDocx(archive, options.limits, makeMeter, out);
    if (format == BookFormat::Odt) return ExtractOdt(archive, options.limits, makeMeter, out);
    std::int64_t member = -1;
    for (std::int64_t i = 0; i < archive.Count() && member < 0; ++i) {
        std::string name = archive.Name(i);
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (name.ends_with(".fb2")) member = i;
    }
    if (member < 0) return {BookError::DamagedZip};
    ProgressMeter meter(options.progress, archive.DeclaredSize(member));
    ZipMemberStream stream(archive, member, options.limits, &meter);
    return ExtractFb2(stream, out);
}

// The one file of a zip, copied as it is: the document reader tells its encoding as for
// any text.
BookProblem CopyZipText(const std::string& path, const BookOpenOptions& options, int textFd) {
    ZipArchive archive;
    if (BookProblem problem = archive.Open(path)) return problem;
    std::int64_t member = -1;
    for (std::int64_t i = 0; i < archive.Count() && member < 0; ++i) {
        const std::string name = archive.Name(i);
        if (!name.empty() && !name.ends_with('/')) member = i;
    }
    if (member < 0) return {BookError::DamagedZip};
    ProgressMeter meter(options.progress, archive.DeclaredSize(member));
    ZipMemberStream stream(archive, member, options.limits, &meter);
    char buffer[64 * 1024];
    for (;;) {
        const std::int64_t n = stream.Read(buffer, sizeof buffer);
        if (n < 0) return stream.Problem();
        if (n == 0) return {};
        for (std::int64_t done = 0; done < n;) {
            const ssize_t written =
                write(textFd, buffer + done, static_cast<std::size_t>(n - done));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return {BookError::CannotWrite};
            done += written;
        }
    }
}

BookProblem Extract(int bookFd, const struct stat& st, const std::string& path, BookFormat format,
                    const BookOpenOptions& options, int textFd, std::string& notice) {
    if (format == BookFormat::ZipText) return CopyZipText(path, options, textFd);
    BookTextWriter out(textFd);
    BookProblem problem = WriteText(bookFd, st, path, format, options, out, notice);
    if (problem) return problem;
    if (!out.Finish()) return {BookError::CannotWrite};
    if (!out.HasText()) return {BookError::Empty};
    return {};
}

// An unlinked file in the temporary directory: its text vanishes with the process.
int AnonymousFile() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = tmp && tmp[0] == '/' ? tmp : "/tmp";
    int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string pattern = dir + "/vornalet-book-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) unlink(pattern.c_str());
    return fd;
}

// The cached text of the book, when the cache holds one of the user's own: a regular file,
// reached through no link. Using it makes it the most recently used one.
bool UseCached(const std::string& cached, bool touch) {
    const int fd = open(cached.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool ours = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
    if (ours && touch) futimens(fd, nullptr);
    close(fd);
    return ours;
}

// Whether an existing cache directory may be read without being changed (saving is off).
bool TrustedAsItIs(const std::string& dir) {
    struct stat st;
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

// Extracts into an unlinked temporary file: nothing outlives the process.
void ExtractAnonymous(int bookFd, const struct stat& st, const std::string& path, BookFormat format,
                      const BookOpenOptions& options, BookText& result) {
    const int textFd = AnonymousFile();
    result.problem = textFd < 0 ? BookProblem{BookError::CannotWrite}
                                : Extract(bookFd, st, path, format, options, textFd, result.notice);
    if (result.problem) {
        if (textFd >= 0) close(textFd);
        return;
    }
    result.fd = textFd;
    result.textPath = "/proc/self/fd/" + std::to_string(textFd);
}

// Extracts into the cache: a locked temporary renamed into place once whole. CannotWrite
// when the cache cannot take the text.
BookProblem ExtractCached(int bookFd, const struct stat& st, const std::string& path,
                          BookFormat format, const BookOpenOptions& options, const std::string& dir,
                          const std::string& cached, std::string& notice) {
    std::string temporary = dir + (dir.ends_with('/') ? "" : "/") + ".extract-XXXXXX";
    const int textFd = mkostemp(temporary.data(), O_CLOEXEC);
    if (textFd < 0) return {BookError::CannotWrite};
    // The lock tells a running extraction's temporary from one a killed process left.
    flock(textFd, LOCK_EX);
    BookProblem problem = Extract(bookFd, st, path, format, options, textFd, notice);
    if (close(textFd) != 0 && !problem) problem = {BookError::CannotWrite};
    if (!problem && rename(temporary.c_str(), cached.c_str()) != 0)
        problem = {BookError::CannotWrite};
    if (problem) unlink(temporary.c_str());
    return problem;
}

} // namespace

BookText ExtractBook(const std::string& path, BookFormat format, const BookOpenOptions& options) {
    BookText result;
    if (format == BookFormat::NotBook) {
        result.problem = {BookError::Unreadable};
        return result;
    }
    const int bookFd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (bookFd < 0 || fstat(bookFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (bookFd >= 0) close(bookFd);
        result.problem = {BookError::Unreadable};
        return result;
    }
    const std::string dir = options.cacheDir.empty() ? DefaultBookCacheDir() : options.cacheDir;
    const std::string name = BookCacheName(Absolute(path), st);
    const std::string cached = dir + (dir.ends_with('/') ? "" : "/") + name;

    // Saving off creates and changes nothing in the cache, but a text already there is used.
    const bool cacheUsable = options.persistent ? MakeCacheDir(dir) : TrustedAsItIs(dir);
    if (cacheUsable && UseCached(cached, options.persistent)) {
        close(bookFd);
        result.textPath = cached;
        result.fromCache = true;
        return result;
    }

    if (options.persistent && cacheUsable) {
        result.problem =
            ExtractCached(bookFd, st, path, format, options, dir, cached, result.notice);
        if (!result.problem) {
            close(bookFd);
            PruneBookCache(dir, options.cacheCapBytes, name);
            result.textPath = cached;
            return result;
        }
    }
    // Saving is off, or the cache cannot take the text (not writable, full, not the user's
    // own): the text lives in an unlinked file for as long as the book is open.
    if (!options.persistent || !cacheUsable || result.problem.error == BookError::CannotWrite) {
        if (lseek(bookFd, 0, SEEK_SET) == 0)
            ExtractAnonymous(bookFd, st, path, format, options, result);
        else
            result.problem = {BookError::Unreadable};
    }
    close(bookFd);
    return result;
}

} // namespace books
