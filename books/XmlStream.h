#pragma once

#include "books/BookErrors.h"
#include "books/ByteSource.h"

#include <string>
#include <string_view>

typedef struct _xmlTextReader xmlTextReader;

// libxml2's streaming reader over a ByteSource for the office documents' parts: no
// network, no diagnostics printed, the first error's line kept for the message. Elements
// and attributes are matched by their local names.
namespace books {

class XmlStream {
public:
    explicit XmlStream(ByteSource& source);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Moves to the next node: true while there is one. After false, Problem() says
    // whether the document ended well.
    bool Next();
    BookProblem Problem() const;

    int Type() const; // XML_READER_TYPE_*
    int Depth() const;
    bool IsEmptyElement() const;
    std::string_view LocalName() const;
    std::string_view Value() const; // of a text node
    // The value of the current element's attribute of this local name in any namespace.
    std::string Attribute(std::string_view localName) const;

private:
    ByteSource& source_;
    xmlTextReader* reader_ = nullptr;
    int status_ = 0;
    int errorLine_ = 0;
};

} // namespace books
