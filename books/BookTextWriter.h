#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Writes a book's text to a file as UTF-8 lines ending in CR LF, the way a reader sees it
// laid out: runs of markup whitespace inside a paragraph become one space, a paragraph
// neither starts nor ends with a space, and block ends never leave stray empty lines.
// Output is buffered, so memory does not depend on the book's size.
namespace books {

class BookTextWriter {
public:
    explicit BookTextWriter(int fd);
    BookTextWriter(const BookTextWriter&) = delete;
    BookTextWriter& operator=(const BookTextWriter&) = delete;

    // Text of the current paragraph (UTF-8); its whitespace is collapsed, and bytes that
    // are not UTF-8 become U+FFFD.
    void Text(std::string_view utf8);
    // A word gap, as between table cells.
    void Space();
    // Ends the current line when it holds text (the end or start of a block).
    void EndLine();
    // Ends the current line even when empty (a line break, an empty line).
    void BreakLine();
    // Ends the current line and appends the lines another writer wrote to fd (read from
    // its start); hasText tells whether they hold any text.
    void AppendLines(int fd, bool hasText);
    // Writes what is buffered; false when any write failed.
    bool Finish();

    bool HasText() const { return hasText_; }
    bool Failed() const { return failed_; }

private:
    void PutValid(std::string_view bytes);
    void Put(std::string_view bytes);
    void Flush();

    int fd_;
    std::string buffer_;
    bool lineHasText_ = false;
    bool pendingSpace_ = false;
    bool hasText_ = false;
    bool failed_ = false;
};

} // namespace books
