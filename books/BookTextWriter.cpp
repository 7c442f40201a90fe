#include "books/BookTextWriter.h"

#include <cerrno>
#include <unistd.h>

namespace books {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

bool IsMarkupSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

} // namespace

BookTextWriter::BookTextWriter(int fd) : fd_(fd) {
    buffer_.reserve(BufferSize);
}

void BookTextWriter::Text(std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (IsMarkupSpace(utf8[i])) {
            pendingSpace_ = lineHasText_;
            while (i < utf8.size() && IsMarkupSpace(utf8[i]))
                ++i;
            continue;
        }
        std::size_t end = i;
        while (end < utf8.size() && !IsMarkupSpace(utf8[end]))
            ++end;
        if (pendingSpace_) Put(" ");
        pendingSpace_ = false;
        Put(utf8.substr(i, end - i));
        lineHasText_ = true;
        hasText_ = true;
        i = end;
    }
}

void BookTextWriter::Space() {
    pendingSpace_ = lineHasText_;
}

void BookTextWriter::EndLine() {
    if (lineHasText_) BreakLine();
}

void BookTextWriter::BreakLine() {
    Put("\r\n");
    lineHasText_ = false;
    pendingSpace_ = false;
}

bool BookTextWriter::Finish() {
    EndLine();
    Flush();
    return !failed_;
}

void BookTextWriter::Put(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= BufferSize) Flush();
}

void BookTextWriter::Flush() {
    std::size_t done = 0;
    while (!failed_ && done < buffer_.size()) {
        const ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            failed_ = true;
        else
            done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

} // namespace books
