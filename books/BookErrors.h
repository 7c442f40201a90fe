#pragma once

#include "books/BookSniff.h"

#include <string>

// Why a book could not be turned into text. Every failure leaves nothing behind: no text
// file, no cache entry.
namespace books {

enum class BookError {
    None,
    Cancelled,
    Unreadable,   // the file cannot be opened or read
    MalformedXml, // the FB2 document or an EPUB's container or package document
    DamagedZip,   // a truncated or corrupt zip container
    NoSpine,      // an EPUB whose package document lists no reading order
    NoContainer,  // an EPUB without META-INF/container.xml
    NoPackage,    // an EPUB whose container.xml names no package document, or a missing one
    Encrypted,    // an EPUB whose content is encrypted (DRM)
    ZipBomb,      // a member inflating past the size or ratio limit
    Empty,        // no text at all
    CannotWrite,  // the extracted text could not be written
    NotADocument, // neither text nor a format we read: kind says what it is
    EmptyFile,    // no bytes at all, though named as a book
    NoTextLayer,  // a PDF of pictures only, as a scan without recognised text
    Locked,       // a PDF that opens only with a password
    DamagedPdf,   // a PDF the reader cannot make sense of
};

struct BookProblem {
    BookError error = BookError::None;
    int line = 0; // the XML line of a MalformedXml error, 0 when unknown
    // For NotADocument: what the file is, and more of it when known (Russian, UTF-8; the
    // root element of an XML document, what a zip holds).
    BookSniff kind = BookSniff::NotBook;
    std::string detail = {};

    explicit operator bool() const { return error != BookError::None; }
};

// The refusal of a file whose first bytes say it is of a kind that is not read
// (IsRefusedKind): EmptyFile or NotADocument.
BookProblem KindRefusal(BookSniff kind);

// The message shown to the reader (Russian, UTF-8).
std::string BookProblemText(const BookProblem& problem);

} // namespace books
