#include "books/EpubText.h"

#include "books/XmlInput.h"

#include <QString>
#include <QUrl>
#include <cctype>
#include <cstring>
#include <libxml/HTMLparser.h>
#include <libxml/encoding.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <map>
#include <memory>
#include <set>
#include <string_view>

namespace books {

namespace {

// The container, package and encryption documents are small; a larger one is no book.
constexpr std::uint64_t DescriptionCap = 16 << 20;

struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, DocDeleter>;

std::string_view NameOf(const xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}

std::string Attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// Calls visit for every element below node, in document order.
template <typename Visit>
void ForEachElement(const xmlNode* node, Visit&& visit) {
    for (const xmlNode* child = node; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        visit(child);
        ForEachElement(child->children, visit);
    }
}

BookProblem ReadXmlMember(const ZipArchive& archive, std::int64_t index, const ZipLimits& limits,
                          XmlDoc& doc) {
    std::string bytes;
    if (BookProblem problem = archive.ReadWhole(index, bytes, limits, DescriptionCap))
        return problem;
    xmlinput::Init();
    doc.reset(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        const xmlError* error = xmlGetLastError();
        return {BookError::MalformedXml, error && error->line > 0 ? error->line : 0};
    }
    return {};
}

// Font obfuscation scrambles only embedded fonts; any other algorithm hides the text.
bool IsFontObfuscation(const std::string& algorithm) {
    return algorithm == "http://www.idpf.org/2008/embedding" ||
           algorithm == "http://ns.adobe.com/pdf/enc#RC";
}

BookProblem CheckEncryption(const ZipArchive& archive, const ZipLimits& limits) {
    const std::int64_t index = archive.Find("META-INF/encryption.xml");
    if (index < 0) return {};
    XmlDoc doc;
    if (ReadXmlMember(archive, index, limits, doc)) return {BookError::Encrypted};
    int encrypted = 0;
    int harmless = 0;
    ForEachElement(xmlDocGetRootElement(doc.get()), [&](const xmlNode* node) {
        if (NameOf(node) == "EncryptedData") ++encrypted;
        if (NameOf(node) == "EncryptionMethod" && node->parent &&
            NameOf(node->parent) == "EncryptedData" &&
            IsFontObfuscation(Attribute(node, "Algorithm")))
            ++harmless;
    });
    return encrypted > harmless ? BookProblem{BookError::Encrypted} : BookProblem{};
}

// A package document's href resolved against its own location, as a zip member name.
std::string ResolveHref(const std::string& packagePath, const std::string& href) {
    const QUrl base(QStringLiteral("epub:///") + QString::fromStdString(packagePath));
    const QUrl target = base.resolved(QUrl(QString::fromStdString(href)));
    QString path = target.path(QUrl::FullyDecoded);
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    return path.toStdString();
}

bool IsHtmlType(const std::string& mediaType) {
    return mediaType.empty() || mediaType == "application/xhtml+xml" || mediaType == "text/html" ||
           mediaType == "application/x-dtbook+xml";
}

// The (X)HTML document's SAX state.
struct HtmlText {
    BookTextWriter* out = nullptr;
    bool withTitle = false; // the head's title is read as the first paragraph
    int skipped = 0;        // open elements whose content is not text to read
    // The entities the document's internal DTD subset declares, which the HTML parser does
    // not know: it passes a reference on as "&", the name, then the text from ";" on.
    std::map<std::string, std::string> entities;
    std::uint64_t entityBudget = 64 << 20; // text the references may add to the document
    bool ampersand = false;                // "&" was the last text passed on
    std::string pendingName;               // a declared entity's name after it
};

void WriteText(HtmlText& state, std::string_view text) {
    if (state.skipped == 0) state.out->Text(text);
}

// Ends a reference that turned out to be none: its characters are text.
void FlushReference(HtmlText& state) {
    if (state.ampersand) WriteText(state, "&");
    if (!state.pendingName.empty()) WriteText(state, "&" + state.pendingName);
    state.ampersand = false;
    state.pendingName.clear();
}

bool IsSkipped(std::string_view name) {
    return name == "head" || name == "script" || name == "style" || name == "title" ||
           name == "svg" || name == "template";
}

bool IsBlock(std::string_view name) {
    static constexpr std::string_view blocks[] = {
        "p",       "div",     "h1",     "h2",     "h3",   "h4",         "h5",      "h6",
        "li",      "ul",      "ol",     "dl",     "dt",   "dd",         "tr",      "table",
        "section", "article", "header", "footer", "nav",  "aside",      "pre",     "hr",
        "figure",  "body",    "html",   "center", "form", "blockquote", "address", "figcaption"};
    for (std::string_view block : blocks)
        if (name == block) return true;
    return false;
}

// The title and the head that holds it are read only for a page of its own.
bool IsSkippedIn(const HtmlText& state, std::string_view name) {
    return IsSkipped(name) && !(state.withTitle && (name == "head" || name == "title"));
}

void OnStart(void* context, const xmlChar* tag, const xmlChar**) {
    auto* state = static_cast<HtmlText*>(context);
    FlushReference(*state);
    const std::string_view name(reinterpret_cast<const char*>(tag));
    if (IsSkippedIn(*state, name)) {
        ++state->skipped;
        return;
    }
    if (state->skipped > 0) return;
    if (name == "br") {
        state->out->BreakLine();
    } else if (IsBlock(name) || name == "title") {
        state->out->EndLine();
    } else if (name == "td" || name == "th") {
        state->out->Space();
    }
}

void OnEnd(void* context, const xmlChar* tag) {
    auto* state = static_cast<HtmlText*>(context);
    FlushReference(*state);
    const std::string_view name(reinterpret_cast<const char*>(tag));
    if (IsSkippedIn(*state, name)) {
        if (state->skipped > 0) --state->skipped;
        return;
    }
    if (state->skipped > 0) return;
    if (IsBlock(name) || name == "title")
        state->out->EndLine();
    else if (name == "td" || name == "th")
        state->out->Space();
}

void OnCharacters(void* context, const xmlChar* bytes, int length) {
    auto* state = static_cast<HtmlText*>(context);
    std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    if (!state->entities.empty()) {
        if (state->ampersand) {
            state->ampersand = false;
            const auto entity = state->entities.find(std::string(text));
            if (entity != state->entities.end()) {
                state->pendingName = entity->first;
                return;
            }
            WriteText(*state, "&");
        } else if (!state->pendingName.empty()) {
            const std::string& value = state->entities[state->pendingName];
            if (text.starts_with(';') && value.size() <= state->entityBudget) {
                state->entityBudget -= value.size();
                WriteText(*state, value);
                text.remove_prefix(1);
                state->pendingName.clear();
            } else {
                FlushReference(*state);
            }
        }
        if (text == "&") {
            state->ampersand = true;
            return;
        }
    }
    WriteText(*state, text);
}

// Where a document's internal DTD subset lies in its first bytes: from the "[" after
// "<!DOCTYPE" to the "]" before the declaration's ">", quoted values and comments stepped
// over; {npos, npos} when there is none. The HTML parser knows no internal subset and
// would show it as text.
std::pair<std::size_t, std::size_t> InternalSubset(std::string_view head) {
    constexpr auto none = std::pair{std::string_view::npos, std::string_view::npos};
    std::size_t at = std::string_view::npos;
    for (std::size_t i = 0; i + 9 <= head.size(); ++i)
        if (head[i] == '<' && head[i + 1] == '!' &&
            QByteArray(head.data() + i + 2, 7).toUpper() == "DOCTYPE") {
            at = i + 9;
            break;
        }
    if (at == std::string_view::npos) return none;
    std::size_t open = std::string_view::npos;
    for (std::size_t i = at; i < head.size(); ++i) {
        const char c = head[i];
        if (c == '"' || c == '\'') {
            i = head.find(c, i + 1);
            if (i == std::string_view::npos) return none;
        } else if (c == '>') {
            return none;
        } else if (c == '[') {
            open = i;
            break;
        }
    }
    if (open == std::string_view::npos) return none;
    for (std::size_t i = open + 1; i < head.size(); ++i) {
        const char c = head[i];
        if (c == '"' || c == '\'') {
            i = head.find(c, i + 1);
        } else if (head.compare(i, 4, "<!--") == 0) {
            i = head.find("-->", i + 4);
            if (i != std::string_view::npos) i += 2;
        } else if (c == ']') {
            std::size_t end = i + 1;
            while (end < head.size() && std::isspace(static_cast<unsigned char>(head[end])))
                ++end;
            if (end < head.size() && head[end] == '>') return {open, i};
        }
        if (i == std::string_view::npos) return none;
    }
    return none;
}

// The internal entities a DTD declares, with the text they stand for, read by libxml2 from
// the document's prolog (never an external entity, nor the network). Entities whose value
// holds markup or other entities are left out: the reader then sees their reference.
std::map<std::string, std::string> DeclaredEntities(std::string_view prolog, const char* encoding) {
    std::map<std::string, std::string> entities;
    const std::string document = std::string(prolog) + "<x/>";
    XmlDoc doc(xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, encoding,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc || !doc->intSubset) return entities;
    for (const xmlNode* node = doc->intSubset->children; node; node = node->next) {
        if (node->type != XML_ENTITY_DECL) continue;
        const auto* entity = reinterpret_cast<const xmlEntity*>(node);
        if (entity->etype != XML_INTERNAL_GENERAL_ENTITY || !entity->content || !entity->name)
            continue;
        const std::string value(reinterpret_cast<const char*>(entity->content));
        if (value.find_first_of("&<") == std::string::npos)
            entities.emplace(reinterpret_cast<const char*>(entity->name), value);
    }
    return entities;
}

// The encoding an XML declaration at the start names ("" when none does).
std::string DeclaredEncoding(std::string_view head) {
    if (!head.starts_with("<?xml")) return {};
    const std::size_t end = head.find("?>");
    if (end == std::string_view::npos) return {};
    const std::string_view declaration = head.substr(0, end);
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return {};
    at = declaration.find_first_of("\"'", at);
    if (at == std::string_view::npos) return {};
    const std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos) return {};
    return std::string(declaration.substr(at + 1, close - at - 1));
}

void Silent(void*, const char*, ...) {}

struct HtmlParserDeleter {
    void operator()(htmlParserCtxt* context) const { htmlFreeParserCtxt(context); }
};

} // namespace

BookProblem ExtractHtml(ByteSource& source, BookTextWriter& out, bool withTitle) {
    xmlinput::Init();
    char buffer[64 * 1024];
    std::int64_t n = source.Read(buffer, sizeof buffer);
    if (n < 0) return source.Problem();

    // XHTML in a book names its encoding with a byte-order mark, in its XML declaration or
    // in a meta element, or is UTF-8: the HTML parser alone would take unmarked bytes for
    // Latin-1, and knows no XML declaration.
    std::size_t skip = 0;
    xmlCharEncoding encoding = XML_CHAR_ENCODING_UTF8;
    xmlCharEncodingHandler* declared = nullptr;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
    if (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        skip = 3;
    } else if (n >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        encoding = XML_CHAR_ENCODING_UTF16LE;
        skip = 2;
    } else if (n >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        encoding = XML_CHAR_ENCODING_UTF16BE;
        skip = 2;
    }
    std::string_view head(buffer + skip, static_cast<std::size_t>(n) - skip);
    std::string name;
    if (encoding == XML_CHAR_ENCODING_UTF8) {
        name = DeclaredEncoding(head);
        if (!name.empty() && xmlParseCharEncoding(name.c_str()) != XML_CHAR_ENCODING_UTF8)
            declared = xmlFindCharEncodingHandler(name.c_str());
        if (!declared) name.clear();
    }

    htmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.startElement = OnStart;
    sax.endElement = OnEnd;
    sax.characters = OnCharacters;
    sax.cdataBlock = OnCharacters;
    sax.ignorableWhitespace = OnCharacters;
    sax.warning = Silent;
    sax.error = Silent;
    sax.fatalError = Silent;
    HtmlText state;
    state.out = &out;
    state.withTitle = withTitle;
    std::unique_ptr<htmlParserCtxt, HtmlParserDeleter> parser(
        htmlCreatePushParserCtxt(&sax, &state, nullptr, 0, nullptr, encoding));
    if (!parser) {
        if (declared) xmlCharEncCloseFunc(declared);
        return {BookError::Unreadable};
    }
    if (declared) xmlSwitchToEncoding(parser.get(), declared);
    htmlCtxtUseOptions(parser.get(), HTML_PARSE_RECOVER | HTML_PARSE_NONET);

    // An internal DTD subset (only in an encoding that keeps ASCII as it is) is taken out
    // of what the HTML parser reads; the entities it declares are expanded where used.
    std::string rest;
    if (encoding == XML_CHAR_ENCODING_UTF8) {
        const auto [open, close] = InternalSubset(head);
        if (open != std::string_view::npos) {
            const std::string prolog = std::string(head.substr(0, close + 1)) + ">";
            state.entities = DeclaredEntities(prolog, name.empty() ? nullptr : name.c_str());
            rest = std::string(head.substr(0, open)) + std::string(head.substr(close + 1));
            head = rest;
        }
    }
    htmlParseChunk(parser.get(), head.data(), static_cast<int>(head.size()), 0);
    // A text that cannot be written (a full disk) ends the extraction at once.
    while (!out.Failed() && (n = source.Read(buffer, sizeof buffer)) > 0)
        htmlParseChunk(parser.get(), buffer, static_cast<int>(n), 0);
    if (out.Failed()) return {BookError::CannotWrite};
    if (n < 0) return source.Problem();
    htmlParseChunk(parser.get(), nullptr, 0, 1);
    FlushReference(state);
    out.EndLine();
    return {};
}

BookProblem EpubSpine(const ZipArchive& archive, const ZipLimits& limits,
                      std::vector<std::int64_t>& members, int* missing) {
    members.clear();
    if (missing) *missing = 0;
    if (BookProblem problem = CheckEncryption(archive, limits)) return problem;

    const std::int64_t containerIndex = archive.FindLoose("META-INF/container.xml");
    if (containerIndex < 0) return {BookError::NoContainer};
    XmlDoc container;
    if (BookProblem problem = ReadXmlMember(archive, containerIndex, limits, container))
        return problem;
    std::string packagePath;
    ForEachElement(xmlDocGetRootElement(container.get()), [&](const xmlNode* node) {
        if (packagePath.empty() && NameOf(node) == "rootfile") {
            const std::string type = Attribute(node, "media-type");
            if (type.empty() || type == "application/oebps-package+xml")
                packagePath = Attribute(node, "full-path");
        }
    });
    const std::int64_t packageIndex = packagePath.empty() ? -1 : archive.FindLoose(packagePath);
    if (packageIndex < 0) return {BookError::NoPackage};

    XmlDoc package;
    if (BookProblem problem = ReadXmlMember(archive, packageIndex, limits, package)) return problem;
    struct Item {
        std::string href;
        std::string mediaType;
    };
    std::map<std::string, Item> manifest;
    std::vector<std::string> linear, auxiliary; // auxiliary: linear="no", read after the rest
    ForEachElement(xmlDocGetRootElement(package.get()), [&](const xmlNode* node) {
        const xmlNode* parent = node->parent;
        if (!parent || parent->type != XML_ELEMENT_NODE) return;
        if (NameOf(node) == "item" && NameOf(parent) == "manifest")
            manifest.emplace(Attribute(node, "id"),
                             Item{Attribute(node, "href"), Attribute(node, "media-type")});
        if (NameOf(node) == "itemref" && NameOf(parent) == "spine")
            (Attribute(node, "linear") == "no" ? auxiliary : linear)
                .push_back(Attribute(node, "idref"));
    });
    linear.insert(linear.end(), auxiliary.begin(), auxiliary.end());
    if (linear.empty()) return {BookError::NoSpine};

    // A chapter the package names but the archive lacks costs that chapter, not the book.
    // A chapter the spine names again is read once: a spine repeating one large chapter
    // thousands of times would otherwise fill the disk with copies of it.
    std::set<std::int64_t> seen;
    for (const std::string& id : linear) {
        const auto item = manifest.find(id);
        if (item == manifest.end() || item->second.href.empty() ||
            !IsHtmlType(item->second.mediaType))
            continue;
        const std::int64_t index = archive.FindLoose(ResolveHref(packagePath, item->second.href));
        if (index >= 0) {
            if (seen.insert(index).second) members.push_back(index);
        } else if (missing) {
            ++*missing;
        }
    }
    if (members.empty() && missing && *missing > 0) return {BookError::DamagedZip};
    return {};
}

BookProblem ExtractEpub(const ZipArchive& archive, const ZipLimits& limits,
                        const std::function<ProgressMeter(std::uint64_t total)>& makeMeter,
                        BookTextWriter& out, std::string* notice) {
    std::vector<std::int64_t> members;
    int missing = 0;
    if (BookProblem problem = EpubSpine(archive, limits, members, &missing)) return problem;
    if (notice && missing > 0)
        *notice = "Не все главы книги прочитаны: " + std::to_string(missing) + " из " +
                  std::to_string(missing + static_cast<int>(members.size())) +
                  " глав, указанных в порядке чтения, нет в архиве; они пропущены.";
    std::uint64_t total = 0;
    for (std::int64_t index : members)
        total += archive.DeclaredSize(index);
    ProgressMeter meter = makeMeter(total);
    for (std::int64_t index : members) {
        ZipMemberStream stream(archive, index, limits, &meter);
        if (BookProblem problem = ExtractHtml(stream, out)) return problem;
    }
    return {};
}

} // namespace books
