#include "books/BookFormat.h"

#include "books/ByteSource.h"
#include "books/Fb2Text.h"
#include "books/ZipBook.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace books {

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - tail.size(), [](char lower, char c) {
        return (c >= 'A' && c <= 'Z' ? c + 32 : c) == lower;
    });
}

// The start of an XML document: '<' after an optional byte-order mark and white space,
// in UTF-8 or an 8-bit encoding, or in UTF-16 either way round.
bool LooksLikeXml(const unsigned char* b, std::size_t n) {
    if (n >= 4 && ((b[0] == 0xFF && b[1] == 0xFE && b[2] == '<' && b[3] == 0) ||
                   (b[0] == 0xFE && b[1] == 0xFF && b[2] == 0 && b[3] == '<') ||
                   (b[0] == '<' && b[1] == 0 && b[2] == '?' && b[3] == 0) ||
                   (b[0] == 0 && b[1] == '<' && b[2] == 0 && b[3] == '?')))
        return true;
    std::size_t i = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    while (i < n && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n'))
        ++i;
    return i < n && b[i] == '<';
}

// A zip that libzip cannot open (truncated, its directory lost) is still taken for a book
// when its first local header names the EPUB mimetype member or an .fb2 document, or
// failing that when its name says so: the reader then hears why it cannot be opened.
BookFormat DamagedZipFormat(const std::string& path, const unsigned char* b, std::size_t n) {
    if (n >= 30) {
        const std::size_t nameLength = b[26] | b[27] << 8;
        const std::string_view name(reinterpret_cast<const char*>(b) + 30,
                                    std::min(nameLength, n - 30));
        if (name == "mimetype") return BookFormat::Epub;
        if (EndsWithNoCase(name, ".fb2")) return BookFormat::Fb2Zip;
    }
    if (EndsWithNoCase(path, ".epub")) return BookFormat::Epub;
    if (EndsWithNoCase(path, ".fb2.zip")) return BookFormat::Fb2Zip;
    return BookFormat::NotBook;
}

BookFormat ZipFormat(const std::string& path, const unsigned char* b, std::size_t n) {
    ZipArchive archive;
    if (archive.Open(path)) return DamagedZipFormat(path, b, n);
    const std::int64_t mimetype = archive.Find("mimetype");
    if (mimetype >= 0) {
        std::string text;
        if (!archive.ReadWhole(mimetype, text, ZipLimits{}, 256)) {
            while (!text.empty() &&
                   (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
                text.pop_back();
            if (text == "application/epub+zip") return BookFormat::Epub;
        }
    }
    int fb2 = 0;
    for (std::int64_t i = 0; i < archive.Count(); ++i)
        if (EndsWithNoCase(archive.Name(i), ".fb2")) ++fb2;
    return fb2 == 1 ? BookFormat::Fb2Zip : BookFormat::NotBook;
}

} // namespace

BookFormat DetectBookFormat(const std::string& path) {
    Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return BookFormat::NotBook;
    struct stat st;
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return BookFormat::NotBook;
    unsigned char head[512];
    const ssize_t n = pread(fd.get(), head, sizeof head, 0);
    if (n < 4) return BookFormat::NotBook;
    const auto size = static_cast<std::size_t>(n);
    if (head[0] == 'P' && head[1] == 'K' &&
        ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6)))
        return ZipFormat(path, head, size);
    if (!LooksLikeXml(head, size)) return BookFormat::NotBook;
    FdSource source(fd.get(), nullptr);
    return IsFb2Document(source) ? BookFormat::Fb2 : BookFormat::NotBook;
}

} // namespace books
