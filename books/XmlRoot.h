#pragma once

#include "books/ByteSource.h"

#include <string>

// The root element of an XML document, read only as far as its start tag (at most 64 KiB).
namespace books {

struct XmlRoot {
    bool seen = false;     // the root's start tag was read
    std::string localName; // its name without a prefix
    bool inNamespace = false;
};

XmlRoot ReadXmlRoot(ByteSource& source);

} // namespace books
