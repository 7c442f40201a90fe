/*
 * Walks an XML document node by node, with libxml2 pulling its bytes from the ByteSource. The
 * constructor makes the reader, Next() moves it and keeps the result in status_, and the accessors
 * describe the node it stands on, so they need a Next() that returned true. Problem() explains a
 * false one.
 */
#include "books/XmlStream.h"

#include "books/XmlInput.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

namespace books {

XmlStream::XmlStream(ByteSource& source) : source_(source) {
    xmlinput::Init();
    reader_ = xmlReaderForIO(xmlinput::Read, nullptr, &source, nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                 XML_PARSE_COMPACT | XML_PARSE_NOCDATA);
    if (reader_)
        xmlTextReaderSetStructuredErrorHandler(
            reader_,
            [](void* line, xmlErrorPtr error) {
                int* first = static_cast<int*>(line);
                if (error && error->level >= XML_ERR_ERROR && *first == 0)
                    *first = error->line > 0 ? error->line : -1;
            },
            &errorLine_);
    else
        status_ = -1;
}

XmlStream::~XmlStream() {
    if (reader_) xmlFreeTextReader(reader_);
}

bool XmlStream::Next() {
    if (!reader_ || status_ < 0) return false;
    status_ = xmlTextReaderRead(reader_);
    return status_ == 1;
}

BookProblem XmlStream::Problem() const {
    // A failed read can also make the XML look broken, so the source's own problem comes first.
    if (source_.Problem()) return source_.Problem();
    if (!reader_) return {BookError::Unreadable};
    if (status_ < 0) return {BookError::MalformedXml, errorLine_ > 0 ? errorLine_ : 0};
    return {};
}

int XmlStream::Type() const {
    return xmlTextReaderNodeType(reader_);
}

int XmlStream::Depth() const {
    return xmlTextReaderDepth(reader_);
}

bool XmlStream::IsEmptyElement() const {
    return xmlTextReaderIsEmptyElement(reader_) == 1;
}

std::string_view XmlStream::LocalName() const {
    const xmlChar* name = xmlTextReaderConstLocalName(reader_);
    return name ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

// The view points into the reader's memory; copy it before calling Next() again.
std::string_view XmlStream::Value() const {
    const xmlChar* value = xmlTextReaderConstValue(reader_);
    return value ? std::string_view(reinterpret_cast<const char*>(value)) : std::string_view();
}

std::string XmlStream::Attribute(std::string_view localName) const {
    std::string value;
    if (xmlTextReaderMoveToFirstAttribute(reader_) != 1) return value;
    do {
        const xmlChar* name = xmlTextReaderConstLocalName(reader_);
        if (name && localName == reinterpret_cast<const char*>(name)) {
            const xmlChar* v = xmlTextReaderConstValue(reader_);
            if (v) value = reinterpret_cast<const char*>(v);
            break;
        }
    } while (xmlTextReaderMoveToNextAttribute(reader_) == 1);
    // Without this the reader would stay on the attribute, and LocalName() or Type() would
    // describe that instead of the element.
    xmlTextReaderMoveToElement(reader_);
    return value;
}

} // namespace books
