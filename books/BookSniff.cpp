/*
 * Tells a file's kind from its first bytes. BookHead reads one block of a regular file and keeps
 * the descriptor open; Sniff hands the block to SniffBookHead, which tries fixed signatures first
 * and the looser HTML and XML tests last. The kinds then fall into NotBook, those NeedsBookReaders
 * accepts, and the rest, which IsRefusedKind reports. A file's name counts only when it is empty:
 * HasBookName then decides between EmptyBook and NotBook.
 */
#include "books/BookSniff.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace books {

namespace {

// The length test runs before memcmp, so a short head fails to match instead of being read past
// its end: "BOOKMOBI" at 60 needs n of at least 68.
bool StartsWith(const unsigned char* b, std::size_t n, std::string_view prefix,
                std::size_t at = 0) {
    return n >= at + prefix.size() && std::memcmp(b + at, prefix.data(), prefix.size()) == 0;
}

// Only c is folded, and only for ASCII letters, so every pattern that reaches this must already be
// in lower case.
bool LowerIs(unsigned char c, char lower) {
    return (c >= 'A' && c <= 'Z' ? c + 32 : c) == static_cast<unsigned char>(lower);
}

bool StartsWithNoCase(const unsigned char* b, std::size_t n, std::string_view prefix) {
    if (n < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (!LowerIs(b[i], prefix[i])) return false;
    return true;
}

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The start of an XML document: '<' after an optional byte-order mark and white space,
// in UTF-8 or an 8-bit encoding, or in UTF-16 either way round.
bool LooksLikeXml(const unsigned char* b, std::size_t n) {
    // UTF-16 without a byte-order mark must show "<?", while after a mark '<' alone is enough. No
    // white space is skipped in either case.
    if (n >= 4 && ((b[0] == 0xFF && b[1] == 0xFE && b[2] == '<' && b[3] == 0) ||
                   (b[0] == 0xFE && b[1] == 0xFF && b[2] == 0 && b[3] == '<') ||
                   (b[0] == '<' && b[1] == 0 && b[2] == '?' && b[3] == 0) ||
                   (b[0] == 0 && b[1] == '<' && b[2] == 0 && b[3] == '?')))
        return true;
    std::size_t i = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    while (i < n && IsSpace(b[i]))
        ++i;
    // This accepts any text whose first visible character is '<', so it is a last resort;
    // XmlFormat later sorts such texts from real documents.
    return i < n && b[i] == '<';
}

// An HTML page: past a byte-order mark, white space, an XML declaration and comments (a
// browser puts one before a saved page), a document type of html or one of the elements
// that open a page.
bool LooksLikeHtml(const unsigned char* b, std::size_t n) {
    std::size_t i = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    for (;;) {
        while (i < n && IsSpace(b[i]))
            ++i;
        const std::string_view rest(reinterpret_cast<const char*>(b) + i, n - i);
        if (rest.starts_with("<!--") || rest.starts_with("<?")) {
            const std::size_t end = rest.find(rest[1] == '!' ? "-->" : "?>");
            // An unclosed comment or instruction hides the page's first tag, so the answer is no;
            // its leading '<' still makes SniffBookHead report Xml.
            if (end == std::string_view::npos) return false;
            // end counts from the start of rest, so the closing mark's length is added: for
            // "<!--a-->" end is 5 and i moves by 8.
            i += end + (rest[1] == '!' ? 3 : 2);
            continue;
        }
        break;
    }
    const unsigned char* s = b + i;
    const std::size_t left = n - i;
    // A delimiter must follow the name, or "<header>" would pass as "<head". The strict size
    // comparison keeps the delimiter's index inside the block.
    for (std::string_view start : {"<!doctype html", "<html", "<head", "<body", "<meta", "<title"})
        if (StartsWithNoCase(s, left, start) && left > start.size() &&
            (IsSpace(s[start.size()]) || s[start.size()] == '>' || s[start.size()] == '/'))
            return true;
    return false;
}

// A saved web page as a MIME message: mail headers, the first of them naming the sender or
// the MIME version, and a multipart/related body among them.
bool LooksLikeMhtml(const unsigned char* b, std::size_t n) {
    if (!StartsWithNoCase(b, n, "from:") && !StartsWithNoCase(b, n, "mime-version:")) return false;
    constexpr std::string_view related = "multipart/related";
    // Adding to i rather than subtracting from n avoids unsigned wraparound when the head is
    // shorter than the pattern.
    for (std::size_t i = 0; i + related.size() <= n; ++i)
        if (StartsWithNoCase(b + i, n - i, related)) return true;
    return false;
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - tail.size(), [](char lower, char c) {
        return LowerIs(static_cast<unsigned char>(c), lower);
    });
}

} // namespace

// A kind added here also needs a case in DetectBook, whose default branch turns it into a refusal.
bool NeedsBookReaders(BookSniff kind) {
    return kind == BookSniff::Zip || kind == BookSniff::Xml || kind == BookSniff::Html ||
           kind == BookSniff::Pdf;
}

// Defined as the remainder, so a new kind counts as refused until NeedsBookReaders lists it.
bool IsRefusedKind(BookSniff kind) {
    return kind != BookSniff::NotBook && !NeedsBookReaders(kind);
}

std::string BookSniffName(BookSniff kind) {
    switch (kind) {
    case BookSniff::NotBook:
        return "текст";
    case BookSniff::Zip:
        return "архив ZIP";
    case BookSniff::Xml:
        return "документ XML";
    case BookSniff::Html:
        return "страница HTML";
    case BookSniff::Pdf:
        return "документ PDF";
    case BookSniff::EmptyBook:
        return "пустой файл";
    case BookSniff::Mobi:
        return "книга MOBI (AZW)";
    case BookSniff::PalmDoc:
        return "книга PalmDOC";
    case BookSniff::DjVu:
        return "документ DjVu";
    case BookSniff::OldOffice:
        return "документ старого офисного формата (DOC, XLS или PPT)";
    case BookSniff::Rtf:
        return "документ RTF";
    case BookSniff::Mhtml:
        return "веб-страница MHTML, сохранённая одним файлом";
    case BookSniff::Png:
        return "изображение PNG";
    case BookSniff::Jpeg:
        return "изображение JPEG";
    case BookSniff::Gif:
        return "изображение GIF";
    case BookSniff::WebP:
        return "изображение WebP";
    case BookSniff::Tiff:
        return "изображение TIFF";
    case BookSniff::Gzip:
        return "архив gzip";
    case BookSniff::Bzip2:
        return "архив bzip2";
    case BookSniff::Xz:
        return "архив xz";
    case BookSniff::SevenZip:
        return "архив 7z";
    case BookSniff::Rar:
        return "архив RAR";
    case BookSniff::Executable:
        return "программа";
    case BookSniff::Sqlite:
        return "база данных SQLite";
    case BookSniff::Sound:
        return "звукозапись";
    case BookSniff::Video:
        return "видеозапись";
    // SniffBookHead never returns this kind or the three below; ZipFormat and XmlFormat choose
    // them after looking inside the file.
    case BookSniff::ZipArchive:
        return "архив ZIP";
    case BookSniff::OtherOpenDocument:
        return "таблица, презентация или рисунок OpenDocument";
    case BookSniff::OtherOfficeXml:
        return "таблица или презентация Office Open XML";
    case BookSniff::OtherXml:
        return "документ XML";
    }
    return {};
}

BookSniff SniffBookHead(const unsigned char* b, std::size_t n) {
    // The direct reads of b[0] to b[3] below rely on this minimum.
    if (n < 4) return BookSniff::NotBook;
    if (b[0] == 'P' && b[1] == 'K' && ((b[2] == 3 && b[3] == 4) || (b[2] == 5 && b[3] == 6)))
        return BookSniff::Zip;
    if (StartsWith(b, n, "%PDF-")) return BookSniff::Pdf;
    // A Palm database starts with its 32-byte name; its type and creator follow at 60.
    if (StartsWith(b, n, "BOOKMOBI", 60)) return BookSniff::Mobi;
    if (StartsWith(b, n, "TEXtREAd", 60)) return BookSniff::PalmDoc;
    if (StartsWith(b, n, "AT&TFORM")) return BookSniff::DjVu;
    if (StartsWith(b, n, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return BookSniff::OldOffice;
    if (StartsWith(b, n, "{\\rtf")) return BookSniff::Rtf;
    if (LooksLikeMhtml(b, n)) return BookSniff::Mhtml;
    if (StartsWith(b, n, "\x89PNG\r\n\x1A\n")) return BookSniff::Png;
    if (StartsWith(b, n, "\xFF\xD8\xFF")) return BookSniff::Jpeg;
    if (StartsWith(b, n, "GIF87a") || StartsWith(b, n, "GIF89a")) return BookSniff::Gif;
    // RIFF is a shared container: bytes 4 to 7 hold a size, and the type at 8 separates WebP here
    // from WAVE and AVI below.
    if (StartsWith(b, n, "RIFF") && StartsWith(b, n, "WEBP", 8)) return BookSniff::WebP;
    // The explicit length keeps the zero byte; measured as a C string, "MM\0*" would shrink to
    // "MM" and match ordinary text.
    if (StartsWith(b, n, std::string_view("II*\0", 4)) ||
        StartsWith(b, n, std::string_view("MM\0*", 4)))
        return BookSniff::Tiff;
    if (StartsWith(b, n, "\x1F\x8B\x08")) return BookSniff::Gzip;
    if (StartsWith(b, n, "BZh") && b[3] >= '1' && b[3] <= '9' &&
        StartsWith(b, n, "\x31\x41\x59\x26\x53\x59", 4))
        return BookSniff::Bzip2;
    // The literal is split because '7' is a hex digit and would otherwise be read as part of the
    // \xFD escape; the 'E' of "ELF" below needs the same.
    if (StartsWith(b, n,
                   std::string_view("\xFD"
                                    "7zXZ\0",
                                    6)))
        return BookSniff::Xz;
    if (StartsWith(b, n, "7z\xBC\xAF\x27\x1C")) return BookSniff::SevenZip;
    if (StartsWith(b, n, "Rar!\x1A\x07")) return BookSniff::Rar;
    if (StartsWith(b, n,
                   "\x7F"
                   "ELF"))
        return BookSniff::Executable;
    if (StartsWith(b, n, std::string_view("SQLite format 3\0", 16))) return BookSniff::Sqlite;
    // The byte after "ID3" is a version number, so a text beginning "ID3 " has 32 there and is not
    // taken for sound.
    if ((StartsWith(b, n, "ID3") && b[3] <= 4) || StartsWith(b, n, "OggS") ||
        StartsWith(b, n, "fLaC") || (StartsWith(b, n, "RIFF") && StartsWith(b, n, "WAVE", 8)))
        return BookSniff::Sound;
    if (StartsWith(b, n, "ftyp", 4) || (StartsWith(b, n, "RIFF") && StartsWith(b, n, "AVI ", 8)) ||
        StartsWith(b, n, "\x1A\x45\xDF\xA3"))
        return BookSniff::Video;
    // HTML goes first because LooksLikeXml would accept the same leading '<'.
    if (LooksLikeHtml(b, n)) return BookSniff::Html;
    return LooksLikeXml(b, n) ? BookSniff::Xml : BookSniff::NotBook;
}

bool HasBookName(const std::string& path) {
    for (std::string_view tail : {".fb2", ".epub", ".fb2.zip", ".docx", ".odt", ".pdf"})
        if (EndsWithNoCase(path, tail)) return true;
    return false;
}

BookHead::BookHead(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the regular-file test
    // then turns it away.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st;
    ssize_t n = -1;
    // pread leaves the file offset at 0 for whoever reads through the descriptor next. n stays -1
    // for anything but a regular file, sharing the failure branch below.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = pread(fd, bytes_, sizeof bytes_, 0);
    if (n < 0) {
        close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<std::size_t>(n);
    bookName_ = HasBookName(path);
}

// The descriptor belongs to this object, so one taken from Fd() must not be used after it is gone.
BookHead::~BookHead() {
    if (fd_ >= 0) close(fd_);
}

BookSniff BookHead::Sniff() const {
    // Checked first because SniffBookHead calls any head under four bytes NotBook: an empty
    // "a.epub" is EmptyBook, an empty "a.txt" is NotBook.
    if (fd_ >= 0 && size_ == 0 && bookName_) return BookSniff::EmptyBook;
    return SniffBookHead(bytes_, size_);
}

BookSniff SniffBook(const std::string& path) {
    return BookHead(path).Sniff();
}

} // namespace books
