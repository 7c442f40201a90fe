#pragma once

#include "books/BookExtraction.h"
#include "books/ProgressMeter.h"
#include "source/CodePages.h"

#include <optional>
#include <string>

// What the reader opens for a document's path: a text file is opened as itself, a book or
// document (FB2, FB2 in a zip, EPUB, DOCX, ODT, HTML, PDF, told by content) through its
// text extracted as UTF-8, the one text of a zip through a copy of it. A file that is
// neither text nor a format we read is refused with a message naming what it is. Callers
// keep the path as the document's name: the caption, the recent list and the stored
// PreviousFile name the book, never its extracted text.
namespace documentopening {

struct Options {
    // False when nothing may be saved: a book's text then lives in an unlinked file.
    bool persistent = true;
    books::ProgressCallback progress; // may be empty
};

// The encoding a book's extracted text is read in.
inline constexpr int BookEncoding = codepages::Utf8;

struct PreparedDocument {
    std::string readerPath; // the path itself, or the book's extracted text
    int kod = 0;            // the encoding to open it with (0 detects)
    bool book = false;
    books::BookText text; // keeps an unlinked text alive until the reader has opened it
};

// Prepares path for opening with encoding kod (0 detects; a book asked to detect is read as
// BookEncoding). Empty when path names a book that cannot be read or a file refused: the
// reason is shown
// through the message service (nothing when the reader cancelled the extraction).
std::optional<PreparedDocument> PrepareDocument(const std::string& path, int kod,
                                                const Options& options);

} // namespace documentopening
