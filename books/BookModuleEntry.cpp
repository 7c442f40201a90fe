#include "books/BookModule.h"

// The book module's entry (books/BookModule.h).
extern "C" const books::BookFunctions* vornalet_book_functions() {
    static const books::BookFunctions functions{&books::DetectBookFormat, &books::ExtractBook};
    return &functions;
}
