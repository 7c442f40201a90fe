#pragma once

#include "books/BookErrors.h"
#include "books/BookTextWriter.h"
#include "books/ByteSource.h"

// FictionBook 2 documents through libxml2's streaming XML reader, which honours the
// encoding the XML declaration names (windows-1251, KOI8-R, UTF-16 and UTF-8 occur).
namespace books {

// True when the source is an XML document whose root element is FictionBook. Reads only
// as far as the root element (at most 64 KiB).
bool IsFb2Document(ByteSource& source);

// Writes the text of the body elements in document order: each p, v, subtitle, title
// paragraph and text-author ends a line, empty-line is an empty line, the description and
// binary data are left out. Errors: the source's own problem, or MalformedXml.
BookProblem ExtractFb2(ByteSource& source, BookTextWriter& out);

} // namespace books
