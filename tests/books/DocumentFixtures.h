#pragma once

#include "tests/books/BookFixtures.h"

#include <string>
#include <vector>

// Documents made by the tests themselves, with the lines their text must read as: a DOCX
// and an ODT package (heading, inline runs, a list, a table, notes, deleted revisions and
// comments that are not text), an HTML page, and PDFs (reading order, hyphens, pages,
// columns; a scan without text).
namespace documentfixtures {

std::vector<bookfixtures::ZipEntry> DocxEntries();
extern const std::vector<std::string> DocxLines;

std::vector<bookfixtures::ZipEntry> OdtEntries();
extern const std::vector<std::string> OdtLines;

// A page saved by a browser (a comment before it, HTML's own syntax), UTF-8 text to be
// recoded to the charset it declares.
std::string HtmlSource(const std::string& charset);
extern const std::vector<std::string> HtmlLines;

// locked: a password is needed to open it.
std::string TextPdf(bool locked = false);
extern const std::vector<std::string> PdfLines;
// Pages with a picture and no text.
std::string ScanPdf(int pages);
// A PDF of `pages` pages of prose, for cancelling and measuring.
std::string LongPdf(int pages);

} // namespace documentfixtures
