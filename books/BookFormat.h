#pragma once

#include "books/BookErrors.h"

#include <string>

// Which kind of book or document a file holds, told by its content, never by its name
// (only a damaged zip, whose content no longer says, is named by its name): an XML
// document whose root element is FictionBook, a zip holding one .fb2 document, a zip whose
// mimetype member says EPUB or OpenDocument text, a zip whose content types name a
// wordprocessing document, an HTML page, a PDF, or a zip holding exactly one text.
// Anything else the first bytes did not tell apart opens as text.
namespace books {

enum class BookFormat { NotBook, Fb2, Fb2Zip, Epub, Docx, Odt, Html, Pdf, ZipText };

struct DetectedBook {
    BookFormat format = BookFormat::NotBook;
    // Set when the file is refused before any reading: a zip or XML document that is no
    // book we read (NotADocument), a zip damaged past telling.
    BookProblem refusal;
};

DetectedBook DetectBook(const std::string& path);

// The format alone (NotBook for a refused file too).
BookFormat DetectBookFormat(const std::string& path);

} // namespace books
