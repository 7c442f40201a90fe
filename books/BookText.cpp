/*
 * Each move leaves -1 in the source, so a descriptor has one owner and is closed once.
 */
#include "books/BookText.h"

#include <unistd.h>
#include <utility>

namespace books {

BookText::~BookText() {
    if (fd >= 0) close(fd);
}

BookText::BookText(BookText&& other) noexcept
    : problem(other.problem), textPath(std::move(other.textPath)), fd(std::exchange(other.fd, -1)),
      fromCache(other.fromCache), notice(std::move(other.notice)) {}

BookText& BookText::operator=(BookText&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far would leak if overwritten; the self-check stops a self-move
        // from closing the one it keeps.
        if (fd >= 0) close(fd);
        problem = other.problem;
        textPath = std::move(other.textPath);
        fd = std::exchange(other.fd, -1);
        fromCache = other.fromCache;
        notice = std::move(other.notice);
    }
    return *this;
}

} // namespace books
