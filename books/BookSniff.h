#pragma once

#include <cstddef>
#include <string>

// What a file's first bytes say of its being a book, told without the container and XML
// libraries: every book is a zip or an XML document, and anything else opens as text.
namespace books {

enum class BookSniff { NotBook, Zip, Xml };

// Reads the start of a regular file; a file that cannot be read, a FIFO or a device is
// NotBook.
BookSniff SniffBook(const std::string& path);

// The same from the first bytes of a file (up to 512).
BookSniff SniffBookHead(const unsigned char* head, std::size_t n);

inline constexpr std::size_t kBookHeadBytes = 512;

} // namespace books
