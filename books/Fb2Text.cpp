#include "books/Fb2Text.h"

#include "books/XmlInput.h"
#include "books/XmlRoot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <memory>
#include <string>
#include <string_view>

namespace books {

namespace {

constexpr int ReaderOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_COMPACT | XML_PARSE_NOCDATA;

// The prolog (declaration, DTD) is looked at up to here; a book whose root element comes
// later is treated as declaring entities.
constexpr std::uint64_t PrologLimit = 1 << 20;
// Entity references nest at most this deep, and add at most this much text to a book.
constexpr int MaxEntityDepth = 16;
constexpr std::uint64_t EntityTextBudget = 64 << 20;

struct ReaderDeleter {
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};
using Reader = std::unique_ptr<xmlTextReader, ReaderDeleter>;

Reader OpenReader(ByteSource& source, int* errorLine, bool huge) {
    xmlinput::Init();
    Reader reader(xmlReaderForIO(xmlinput::Read, nullptr, &source, nullptr, nullptr,
                                 ReaderOptions | (huge ? XML_PARSE_HUGE : 0)));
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

namespace {

// The bytes another source has delivered are kept, to be read again before the rest.
class RecordingSource : public ByteSource {
public:
    explicit RecordingSource(ByteSource& inner) : inner_(inner) {}
    std::int64_t Read(char* buffer, std::size_t size) override {
        const std::int64_t n = inner_.Read(buffer, size);
        if (n > 0) recorded_.append(buffer, static_cast<std::size_t>(n));
        return n;
    }
    const BookProblem& Problem() const override { return inner_.Problem(); }
    const std::string& Recorded() const { return recorded_; }

private:
    ByteSource& inner_;
    std::string recorded_;
};

// The recorded bytes, then the rest of the source they came from.
class ReplaySource : public ByteSource {
public:
    ReplaySource(const std::string& head, ByteSource& rest) : head_(head), rest_(rest) {}
    std::int64_t Read(char* buffer, std::size_t size) override {
        if (done_ < head_.size()) {
            const std::size_t n = std::min(size, head_.size() - done_);
            std::memcpy(buffer, head_.data() + done_, n);
            done_ += n;
            return static_cast<std::int64_t>(n);
        }
        return rest_.Read(buffer, size);
    }
    const BookProblem& Problem() const override { return rest_.Problem(); }

private:
    const std::string& head_;
    std::size_t done_ = 0;
    ByteSource& rest_;
};

// Writes the text an entity reference stands for: the internal entity's content as the
// parser read it, inline markup and entities within it included. External entities are
// never read, so they stand for nothing. budget bounds the text all references of a book
// may add; false when it is spent or the entities nest too deep.
bool WriteEntity(const xmlNode* reference, BookTextWriter& out, int depth, std::uint64_t& budget);

bool WriteNodes(const xmlNode* node, BookTextWriter& out, int depth, std::uint64_t& budget) {
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            const char* text = reinterpret_cast<const char*>(node->content);
            const std::size_t length = text ? std::strlen(text) : 0;
            if (length > budget) return false;
            budget -= length;
            out.Text(std::string_view(text ? text : "", length));
        } else if (node->type == XML_ENTITY_REF_NODE) {
            if (!WriteEntity(node, out, depth + 1, budget)) return false;
        } else if (node->type == XML_ELEMENT_NODE) {
            if (depth + 1 > MaxEntityDepth || !WriteNodes(node->children, out, depth + 1, budget))
                return false;
        }
    }
    return true;
}

bool WriteEntity(const xmlNode* reference, BookTextWriter& out, int depth, std::uint64_t& budget) {
    const auto* entity = reinterpret_cast<const xmlEntity*>(reference->children);
    if (!entity || entity->type != XML_ENTITY_DECL || entity->etype != XML_INTERNAL_GENERAL_ENTITY)
        return true;
    if (depth > MaxEntityDepth) return false;
    return WriteNodes(entity->children, out, depth, budget);
}

} // namespace

bool IsFb2Document(ByteSource& source) {
    return ReadXmlRoot(source).localName == "FictionBook";
}

BookProblem ExtractFb2(ByteSource& source, BookTextWriter& mainOut) {
    // A document that declares no entity has nothing that could expand, so the parser's
    // limits against expansion (a text node of at most 10 MB among them) may be lifted: a
    // paragraph is then bounded by the book's own size. With entities declared the limits
    // stay, and libxml2 refuses an expansion out of proportion to the document.
    RecordingSource recording(source);
    const XmlRoot prolog = ReadXmlRoot(recording, PrologLimit);
    if (source.Problem()) return source.Problem();
    ReplaySource replay(recording.Recorded(), source);
    int errorLine = 0;
    Reader reader = OpenReader(replay, &errorLine, prolog.seen && !prolog.declaresEntities);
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
    std::uint64_t entityBudget = EntityTextBudget;
    int status;
    while ((status = xmlTextReaderRead(r)) == 1) {
        // A text that cannot be written (a full disk) ends the extraction at once.
        if (mainOut.Failed() || (deferred && deferred->Failed())) return {BookError::CannotWrite};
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
        case XML_READER_TYPE_ENTITY_REFERENCE:
            if (bodies > 0 && !WriteEntity(xmlTextReaderCurrentNode(r), *out, 0, entityBudget))
                return {BookError::MalformedXml};
            break;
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
