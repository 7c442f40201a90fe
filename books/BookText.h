#pragma once

#include "books/BookErrors.h"

#include <string>

namespace books {

// The extracted text. The reader opens textPath; fd keeps an unlinked text alive until
// then (textPath is then /proc/self/fd/N), -1 for a cached text.
class BookText {
public:
    BookText() = default;
    ~BookText();
    BookText(BookText&& other) noexcept;
    BookText& operator=(BookText&& other) noexcept;

    BookProblem problem;
    std::string textPath;
    int fd = -1;
    bool fromCache = false; // found extracted already
    // What the reader should know of a book that opened: parts that could not be read and
    // were skipped (Russian, UTF-8); empty when nothing was.
    std::string notice;
};

} // namespace books
