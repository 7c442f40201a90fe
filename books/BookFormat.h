#pragma once

#include <string>

// Which kind of book a file holds, told by its content, never by its name: an XML
// document whose root element is FictionBook, a zip holding one .fb2 document, or a zip
// whose mimetype member says application/epub+zip. Anything else is no book and opens as
// text.
namespace books {

enum class BookFormat { NotBook, Fb2, Fb2Zip, Epub };

BookFormat DetectBookFormat(const std::string& path);

} // namespace books
