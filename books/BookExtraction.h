#pragma once

#include "books/BookErrors.h"
#include "books/BookFormat.h"
#include "books/BookText.h"
#include "books/ProgressMeter.h"
#include "books/ZipBook.h"

#include <cstdint>
#include <string>

// Turns a book into a UTF-8 text file the document reader can open: extracted once, in
// one streaming pass, into the book cache, or when nothing may be saved into an unlinked
// temporary file that disappears with the process. Memory use does not depend on the
// book's size.
namespace books {

struct BookOpenOptions {
    // False: nothing is written that outlives the process (no cache entry, no directory).
    bool persistent = true;
    std::string cacheDir; // empty: DefaultBookCacheDir()
    std::uint64_t cacheCapBytes = std::uint64_t{512} << 20;
    ZipLimits limits;
    ProgressCallback progress; // may be empty
};

BookText ExtractBook(const std::string& path, BookFormat format, const BookOpenOptions& options);

} // namespace books
