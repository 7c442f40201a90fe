#pragma once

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
    Encrypted,    // an EPUB whose content is encrypted (DRM)
    ZipBomb,      // a member inflating past the size or ratio limit
    Empty,        // no text at all
    CannotWrite,  // the extracted text could not be written
};

struct BookProblem {
    BookError error = BookError::None;
    int line = 0; // the XML line of a MalformedXml error, 0 when unknown

    explicit operator bool() const { return error != BookError::None; }
};

// The message shown to the reader (Russian, UTF-8).
std::string BookProblemText(const BookProblem& problem);

} // namespace books
