#pragma once

#include "books/ByteSource.h"

#include <string>

#include <cstdint>

// What an XML document says before and in its root element's start tag, read only as far
// as that tag (at most `limit` bytes).
namespace books {

struct XmlRoot {
    bool seen = false;     // the root's start tag was read
    std::string localName; // its name without a prefix
    bool inNamespace = false;
    bool declaresEntities = false; // the internal DTD subset declares any entity
};

XmlRoot ReadXmlRoot(ByteSource& source, std::uint64_t limit = 64 * 1024);

} // namespace books
