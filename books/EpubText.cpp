#include "books/EpubText.h"

#include "books/XmlInput.h"

#include <QString>
#include <QUrl>
#include <cstring>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <map>
#include <memory>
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
    BookTextWriter* out;
    bool withTitle = false; // the head's title is read as the first paragraph
    int skipped = 0;        // open elements whose content is not text to read
};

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

void OnCharacters(void* context, const xmlChar* text, int length) {
    auto* state = static_cast<HtmlText*>(context);
    if (state->skipped == 0)
        state->out->Text(std::string_view(reinterpret_cast<const char*>(text),
                                          static_cast<std::size_t>(length)));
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

    // XHTML in a book is UTF-8 or UTF-16, and says so with its byte-order mark or not at
    // all: the HTML parser alone would take unmarked bytes for Latin-1.
    std::size_t skip = 0;
    xmlCharEncoding encoding = XML_CHAR_ENCODING_UTF8;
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
    HtmlText state{&out, withTitle};
    std::unique_ptr<htmlParserCtxt, HtmlParserDeleter> parser(
        htmlCreatePushParserCtxt(&sax, &state, nullptr, 0, nullptr, encoding));
    if (!parser) return {BookError::Unreadable};
    htmlCtxtUseOptions(parser.get(), HTML_PARSE_RECOVER | HTML_PARSE_NONET);

    const char* chunk = buffer + skip;
    n -= static_cast<std::int64_t>(skip);
    while (n > 0) {
        htmlParseChunk(parser.get(), chunk, static_cast<int>(n), 0);
        n = source.Read(buffer, sizeof buffer);
        chunk = buffer;
    }
    if (n < 0) return source.Problem();
    htmlParseChunk(parser.get(), nullptr, 0, 1);
    out.EndLine();
    return {};
}

BookProblem EpubSpine(const ZipArchive& archive, const ZipLimits& limits,
                      std::vector<std::int64_t>& members) {
    members.clear();
    if (BookProblem problem = CheckEncryption(archive, limits)) return problem;

    const std::int64_t containerIndex = archive.Find("META-INF/container.xml");
    if (containerIndex < 0) return {BookError::NoSpine};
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
    const std::int64_t packageIndex = packagePath.empty() ? -1 : archive.Find(packagePath);
    if (packageIndex < 0) return {BookError::NoSpine};

    XmlDoc package;
    if (BookProblem problem = ReadXmlMember(archive, packageIndex, limits, package)) return problem;
    struct Item {
        std::string href;
        std::string mediaType;
    };
    std::map<std::string, Item> manifest;
    std::vector<std::string> spine;
    ForEachElement(xmlDocGetRootElement(package.get()), [&](const xmlNode* node) {
        const xmlNode* parent = node->parent;
        if (!parent || parent->type != XML_ELEMENT_NODE) return;
        if (NameOf(node) == "item" && NameOf(parent) == "manifest")
            manifest.emplace(Attribute(node, "id"),
                             Item{Attribute(node, "href"), Attribute(node, "media-type")});
        if (NameOf(node) == "itemref" && NameOf(parent) == "spine")
            spine.push_back(Attribute(node, "idref"));
    });
    if (spine.empty()) return {BookError::NoSpine};

    for (const std::string& id : spine) {
        const auto item = manifest.find(id);
        if (item == manifest.end() || item->second.href.empty() ||
            !IsHtmlType(item->second.mediaType))
            continue;
        const std::int64_t index = archive.Find(ResolveHref(packagePath, item->second.href));
        if (index < 0) return {BookError::DamagedZip};
        members.push_back(index);
    }
    return {};
}

BookProblem ExtractEpub(const ZipArchive& archive, const ZipLimits& limits,
                        const std::function<ProgressMeter(std::uint64_t total)>& makeMeter,
                        BookTextWriter& out) {
    std::vector<std::int64_t> members;
    if (BookProblem problem = EpubSpine(archive, limits, members)) return problem;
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
