#pragma once

#include "books/BookExtraction.h"
#include "books/BookFormat.h"

#include <string>

// The book readers, with libxml2 and libzip behind them, are a module the program loads at
// the first file that may be a book (platform/Modules.h); a plain text never loads it.
namespace books {

struct BookFunctions {
    DetectedBook (*detect)(const std::string& path);
    BookText (*extract)(const std::string& path, BookFormat format, const BookOpenOptions& options);
};

inline constexpr char kBookModule[] = "vornalet_books.so";
inline constexpr char kBookModuleEntry[] = "vornalet_book_functions";
using BookFunctionsEntry = const BookFunctions* (*)();

} // namespace books
