#include "books/XmlRoot.h"

#include "books/XmlInput.h"

#include <cstring>
#include <libxml/parser.h>
#include <memory>

namespace books {

namespace {

struct ParserDeleter {
    void operator()(xmlParserCtxt* parser) const { xmlFreeParserCtxt(parser); }
};

struct RootState {
    XmlRoot root;
    xmlParserCtxt* parser = nullptr;
};

} // namespace

XmlRoot ReadXmlRoot(ByteSource& source, std::uint64_t limit) {
    // A push parser reports the root element as soon as it has read its start tag, before
    // any error further on, so a damaged book is still recognised (and then refused). No
    // declaration of the document type is loaded from anywhere.
    xmlinput::Init();
    RootState state;
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = [](void* context, const xmlChar* localName, const xmlChar*,
                            const xmlChar* uri, int, const xmlChar**, int, int, const xmlChar**) {
        auto* s = static_cast<RootState*>(xmlParserCtxtPtr(context)->_private);
        if (s->root.seen) return;
        s->root.seen = true;
        s->root.localName = reinterpret_cast<const char*>(localName);
        s->root.inNamespace = uri && *uri;
        xmlStopParser(s->parser);
    };
    sax.entityDecl = [](void* context, const xmlChar*, int, const xmlChar*, const xmlChar*,
                        xmlChar*) {
        static_cast<RootState*>(xmlParserCtxtPtr(context)->_private)->root.declaresEntities = true;
    };
    sax.serror = [](void*, xmlErrorPtr) {};
    std::unique_ptr<xmlParserCtxt, ParserDeleter> parser(
        xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr));
    if (!parser) return {};
    parser->_private = &state;
    state.parser = parser.get();
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    PrefixSource prefix(source, limit);
    char buffer[4096];
    std::int64_t n;
    while (!state.root.seen && (n = prefix.Read(buffer, sizeof buffer)) > 0)
        if (xmlParseChunk(parser.get(), buffer, static_cast<int>(n), 0) != 0) break;
    // Without a SAX entity handler of its own the parser keeps declared entities in a
    // document it makes for them, which the context does not free.
    if (parser->myDoc) {
        xmlFreeDoc(parser->myDoc);
        parser->myDoc = nullptr;
    }
    return state.root;
}

} // namespace books
