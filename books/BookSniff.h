#pragma once

#include <cstddef>
#include <string>

// What a file's first bytes say of its being a book, told without the container and XML
// libraries: every book is a zip or an XML document, and anything else opens as text.
namespace books {

enum class BookSniff { NotBook, Zip, Xml };

inline constexpr std::size_t kBookHeadBytes = 512;

// A file opened for a look at its first bytes, kept open for the container or XML reader
// that may follow. A file that cannot be read, a FIFO or a device has no descriptor and no
// bytes, so it is NotBook.
class BookHead {
public:
    explicit BookHead(const std::string& path);
    ~BookHead();
    BookHead(const BookHead&) = delete;
    BookHead& operator=(const BookHead&) = delete;

    int Fd() const { return fd_; }
    const unsigned char* Bytes() const { return bytes_; }
    std::size_t Size() const { return size_; }
    BookSniff Sniff() const;

private:
    int fd_ = -1;
    unsigned char bytes_[kBookHeadBytes];
    std::size_t size_ = 0;
};

// Reads the start of a regular file; a file that cannot be read, a FIFO or a device is
// NotBook.
BookSniff SniffBook(const std::string& path);

// The same from the first bytes of a file (up to 512).
BookSniff SniffBookHead(const unsigned char* head, std::size_t n);

} // namespace books
