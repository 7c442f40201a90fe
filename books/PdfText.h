#pragma once

#include "books/BookErrors.h"
#include "books/BookTextWriter.h"
#include "books/ProgressMeter.h"

#include <string>

// The text layer of a PDF through poppler's C++ interface, page by page in reading order
// (poppler orders the words of columns and blocks). Lines of one block become one
// paragraph; a line ending in a soft hyphen (U+00AD) is joined to the next without it, one
// ending in a hyphen after a letter is joined keeping the hyphen (a word such as «кто-то»
// broken at its own hyphen), other lines are joined with a space. A block ends a line, and
// so does a page, unless its last word was broken by a soft hyphen.
namespace books {

// Errors: DamagedPdf, Locked (a password is needed), NoTextLayer (no page has text),
// Cancelled.
BookProblem ExtractPdf(const std::string& path, const ProgressCallback& progress,
                       BookTextWriter& out);

} // namespace books
