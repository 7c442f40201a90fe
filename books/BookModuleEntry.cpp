/*
 * Exports one unmangled symbol that returns a static table of the module's detection and
 * extraction functions.
 */
#include "books/BookModule.h"

#include <QtGlobal>

// The book module's entry (books/BookModule.h).
extern "C" Q_DECL_EXPORT const books::BookFunctions* vornalet_book_functions() {
    static const books::BookFunctions functions{&books::DetectBook, &books::ExtractBook};
    return &functions;
}
