#include "books/BookSniff.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace books {

namespace {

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

} // namespace

BookSniff SniffBookHead(const unsigned char* head, std::size_t n) {
    if (n < 4) return BookSniff::NotBook;
    if (head[0] == 'P' && head[1] == 'K' &&
        ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6)))
        return BookSniff::Zip;
    return LooksLikeXml(head, n) ? BookSniff::Xml : BookSniff::NotBook;
}

BookHead::BookHead(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st;
    ssize_t n = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = pread(fd, bytes_, sizeof bytes_, 0);
    if (n < 0) {
        close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<std::size_t>(n);
}

BookHead::~BookHead() {
    if (fd_ >= 0) close(fd_);
}

BookSniff BookHead::Sniff() const {
    return SniffBookHead(bytes_, size_);
}

BookSniff SniffBook(const std::string& path) {
    return BookHead(path).Sniff();
}

} // namespace books
