#include "books/Fb2Text.h"

#include "books/XmlInput.h"

#include <cstdio>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <memory>
#include <string_view>

namespace books {

namespace {

constexpr int ReaderOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_COMPACT | XML_PARSE_NOCDATA;

struct ReaderDeleter {
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};
using Reader = std::unique_ptr<xmlTextReader, ReaderDeleter>;

struct ParserDeleter {
    void operator()(xmlParserCtxt* parser) const { xmlFreeParserCtxt(parser); }
};

Reader OpenReader(ByteSource& source, int* errorLine) {
    xmlinput::Init();
    Reader reader(
        xmlReaderForIO(xmlinput::Read, nullptr, &source, nullptr, nullptr, ReaderOptions));
    if (reader)
        xmlTextReaderSetStructuredErrorHandler(
            reader.get(),
            [](void* line, xmlErrorPtr error) {
                int* first = static_cast<int*>(line);
                if (error && error->level >= XML_ERR_ERROR && *first == 0)
                    *first = error->line > 0 ? error->line : -1;
            },
            errorLine);
    return reader;
}

std::string_view LocalName(xmlTextReader* reader) {
    const xmlChar* name = xmlTextReaderConstLocalName(reader);
    return name ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// A body of notes or comments, as FB2 names them.
bool IsNotesBody(xmlTextReader* reader) {
    xmlChar* name = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>("name"));
    if (!name) return false;
    const std::string_view value(reinterpret_cast<const char*>(name));
    const bool notes = value == "notes" || value == "comments";
    xmlFree(name);
    return notes;
}

enum class Role { Other, Skip, Body, Block, Cell, EmptyLine };

Role RoleOf(std::string_view name) {
    if (name == "description" || name == "binary") return Role::Skip;
    if (name == "body") return Role::Body;
    if (name == "empty-line") return Role::EmptyLine;
    if (name == "td" || name == "th") return Role::Cell;
    static constexpr std::string_view blocks[] = {
        "p",    "v",    "subtitle", "title",      "text-author", "section", "epigraph",
        "cite", "poem", "stanza",   "annotation", "date",        "table",   "tr"};
    for (std::string_view block : blocks)
        if (name == block) return Role::Block;
    return Role::Other;
}

} // namespace

bool IsFb2Document(ByteSource& source) {
    // A push parser reports the root element as soon as it has read its start tag, before
    // any error further on, so a damaged book is still recognised (and then refused).
    xmlinput::Init();
    struct Root {
        bool seen = false;
        bool fictionBook = false;
        xmlParserCtxt* parser = nullptr;
    } root;
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = [](void* context, const xmlChar* localName, const xmlChar*, const xmlChar*,
                            int, const xmlChar**, int, int, const xmlChar**) {
        auto* r = static_cast<Root*>(xmlParserCtxtPtr(context)->_private);
        if (r->seen) return;
        r->seen = true;
        r->fictionBook = std::strcmp(reinterpret_cast<const char*>(localName), "FictionBook") == 0;
        xmlStopParser(r->parser);
    };
    sax.serror = [](void*, xmlErrorPtr) {};
    std::unique_ptr<xmlParserCtxt, ParserDeleter> parser(
        xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr));
    if (!parser) return false;
    parser->_private = &root;
    root.parser = parser.get();
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    PrefixSource prefix(source, 64 * 1024);
    char buffer[4096];
    std::int64_t n;
    while (!root.seen && (n = prefix.Read(buffer, sizeof buffer)) > 0)
        if (xmlParseChunk(parser.get(), buffer, static_cast<int>(n), 0) != 0) break;
    return root.fictionBook;
}

BookProblem ExtractFb2(ByteSource& source, BookTextWriter& mainOut) {
    int errorLine = 0;
    Reader reader = OpenReader(source, &errorLine);
    if (!reader) return {BookError::Unreadable};
    xmlTextReader* r = reader.get();

    // A notes body met before the main one waits in an unlinked file and follows the main
    // text, so the text never starts with the notes.
    std::unique_ptr<FILE, FileCloser> deferredFile;
    std::unique_ptr<BookTextWriter> deferred;
    BookTextWriter* out = &mainOut;
    bool mainSeen = false;

    int bodies = 0;       // open body elements
    int skipDepth = -1;   // depth of the skipped element being passed over, or -1
    int rootElements = 0; // elements at depth 0: exactly one, FictionBook
    int status;
    while ((status = xmlTextReaderRead(r)) == 1) {
        const int type = xmlTextReaderNodeType(r);
        if (skipDepth >= 0) {
            if (type == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(r) == skipDepth)
                skipDepth = -1;
            continue;
        }
        switch (type) {
        case XML_READER_TYPE_ELEMENT: {
            if (xmlTextReaderDepth(r) == 0 && rootElements++ == 0 && LocalName(r) != "FictionBook")
                return {BookError::MalformedXml};
            const Role role = RoleOf(LocalName(r));
            const bool empty = xmlTextReaderIsEmptyElement(r) == 1;
            if (role == Role::Skip) {
                if (!empty) skipDepth = xmlTextReaderDepth(r);
            } else if (role == Role::Body) {
                out->EndLine();
                if (!empty && bodies++ == 0) {
                    const bool notes = IsNotesBody(r);
                    mainSeen = mainSeen || !notes;
                    out = &mainOut;
                    if (notes && !mainSeen) {
                        if (!deferred) {
                            deferredFile.reset(std::tmpfile());
                            if (!deferredFile) return {BookError::CannotWrite};
                            deferred = std::make_unique<BookTextWriter>(fileno(deferredFile.get()));
                        }
                        out = deferred.get();
                    }
                }
            } else if (bodies > 0) {
                if (role == Role::Block) out->EndLine();
                if (role == Role::Cell) out->Space();
                if (role == Role::EmptyLine) {
                    out->EndLine();
                    out->BreakLine();
                }
            }
            break;
        }
        case XML_READER_TYPE_END_ELEMENT: {
            const Role role = RoleOf(LocalName(r));
            if (role == Role::Body) {
                out->EndLine();
                if (bodies > 0 && --bodies == 0) out = &mainOut;
            } else if (bodies > 0 && role == Role::Block) {
                out->EndLine();
            } else if (bodies > 0 && role == Role::Cell) {
                out->Space();
            }
            break;
        }
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
            if (bodies > 0) {
                const xmlChar* value = xmlTextReaderConstValue(r);
                if (value) out->Text(reinterpret_cast<const char*>(value));
            }
            break;
        default:
            break;
        }
    }
    if (source.Problem()) return source.Problem();
    if (status < 0) return {BookError::MalformedXml, errorLine > 0 ? errorLine : 0};
    if (deferred) {
        if (!deferred->Finish()) return {BookError::CannotWrite};
        mainOut.AppendLines(fileno(deferredFile.get()), deferred->HasText());
    }
    return {};
}

} // namespace books
