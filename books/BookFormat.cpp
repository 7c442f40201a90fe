#include "books/BookFormat.h"

#include "books/BookSniff.h"
#include "books/ByteSource.h"
#include "books/XmlRoot.h"
#include "books/ZipBook.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace books {

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - tail.size(), [](char lower, char c) {
        return (c >= 'A' && c <= 'Z' ? c + 32 : c) == lower;
    });
}

DetectedBook Format(BookFormat format) {
    return {format, {}};
}

DetectedBook Refused(BookSniff kind, std::string detail = {}) {
    BookProblem problem{BookError::NotADocument};
    problem.kind = kind;
    problem.detail = std::move(detail);
    return {BookFormat::NotBook, problem};
}

constexpr std::string_view OdtType = "application/vnd.oasis.opendocument.text";
constexpr std::string_view OpenDocumentType = "application/vnd.oasis.opendocument.";

// A zip that libzip cannot open (truncated, its directory lost) is still taken for what
// its first local header names (the mimetype member of an EPUB or OpenDocument, an .fb2
// document, the parts of a wordprocessing document), or failing that what its name says:
// the reader then hears why it cannot be opened. Any other is refused as damaged.
DetectedBook DamagedZipFormat(const std::string& path, const unsigned char* b, std::size_t n) {
    if (n >= 30) {
        const std::size_t nameLength = b[26] | b[27] << 8;
        const std::size_t extraLength = b[28] | b[29] << 8;
        const std::string_view name(reinterpret_cast<const char*>(b) + 30,
                                    std::min(nameLength, n - 30));
        if (name == "mimetype") {
            const std::size_t at = std::min(n, 30 + nameLength + extraLength);
            const std::string_view data(reinterpret_cast<const char*>(b) + at, n - at);
            return Format(data.starts_with(OdtType) ? BookFormat::Odt : BookFormat::Epub);
        }
        if (EndsWithNoCase(name, ".fb2")) return Format(BookFormat::Fb2Zip);
        if (name == "[Content_Types].xml" || name.starts_with("word/") || name == "_rels/.rels")
            return Format(BookFormat::Docx);
    }
    if (EndsWithNoCase(path, ".epub")) return Format(BookFormat::Epub);
    if (EndsWithNoCase(path, ".fb2.zip")) return Format(BookFormat::Fb2Zip);
    if (EndsWithNoCase(path, ".docx")) return Format(BookFormat::Docx);
    if (EndsWithNoCase(path, ".odt")) return Format(BookFormat::Odt);
    return {BookFormat::NotBook, {BookError::DamagedZip}};
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// What the content types of an Office Open XML package say its main part is.
DetectedBook OfficeXmlFormat(const std::string& types) {
    for (std::string_view main :
         {"wordprocessingml.document.main+xml", "wordprocessingml.template.main+xml",
          "ms-word.document.macroEnabled.main+xml",
          "ms-word.template.macroEnabledTemplate.main+xml"})
        if (types.find(main) != std::string::npos) return Format(BookFormat::Docx);
    return Refused(BookSniff::OtherOfficeXml);
}

// What the one file of a zip is, from its first bytes.
DetectedBook SingleMemberFormat(const ZipArchive& archive, std::int64_t index) {
    ZipMemberStream stream(archive, index, ZipLimits{}, nullptr);
    unsigned char head[kBookHeadBytes];
    std::size_t n = 0;
    while (n < sizeof head) {
        const std::int64_t got = stream.Read(reinterpret_cast<char*>(head) + n, sizeof head - n);
        if (got < 0) return {BookFormat::NotBook, stream.Problem()};
        if (got == 0) break;
        n += static_cast<std::size_t>(got);
    }
    const BookSniff kind = SniffBookHead(head, n);
    if (kind == BookSniff::NotBook) return Format(BookFormat::ZipText);
    return Refused(BookSniff::ZipArchive,
                   "в нём " + BookSniffName(kind) + " «" + archive.Name(index) + "»");
}

DetectedBook ZipFormat(const std::string& path, const unsigned char* b, std::size_t n) {
    ZipArchive archive;
    if (archive.Open(path)) return DamagedZipFormat(path, b, n);
    const std::int64_t mimetype = archive.Find("mimetype");
    if (mimetype >= 0) {
        std::string text;
        if (!archive.ReadWhole(mimetype, text, ZipLimits{}, 256)) {
            text = Trimmed(text);
            if (text == "application/epub+zip") return Format(BookFormat::Epub);
            if (text == OdtType || text == "application/vnd.oasis.opendocument.text-template")
                return Format(BookFormat::Odt);
            if (text.starts_with(OpenDocumentType)) return Refused(BookSniff::OtherOpenDocument);
        }
    }
    const std::int64_t types = archive.Find("[Content_Types].xml");
    if (types >= 0) {
        std::string text;
        if (!archive.ReadWhole(types, text, ZipLimits{}, 1 << 20)) return OfficeXmlFormat(text);
    }
    int fb2 = 0;
    std::int64_t files = 0, file = -1;
    for (std::int64_t i = 0; i < archive.Count(); ++i) {
        const std::string name = archive.Name(i);
        if (EndsWithNoCase(name, ".fb2")) ++fb2;
        if (!name.empty() && !name.ends_with('/')) {
            ++files;
            file = i;
        }
    }
    if (fb2 == 1) return Format(BookFormat::Fb2Zip);
    if (files == 1) return SingleMemberFormat(archive, file);
    return Refused(BookSniff::ZipArchive, "файлов в нём: " + std::to_string(files));
}

bool IsXmlDeclaration(const unsigned char* b, std::size_t n) {
    std::size_t i = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    while (i < n && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n'))
        ++i;
    return n - i >= 5 && std::memcmp(b + i, "<?xml", 5) == 0;
}

DetectedBook XmlFormat(const BookHead& head) {
    FdSource source(head.Fd(), nullptr);
    const XmlRoot root = ReadXmlRoot(source);
    const bool declared = IsXmlDeclaration(head.Bytes(), head.Size());
    if (root.seen) {
        if (root.localName == "FictionBook") return Format(BookFormat::Fb2);
        if (EndsWithNoCase(root.localName, "html") && root.localName.size() == 4)
            return Format(BookFormat::Html);
        // A text may well start with a tag of its own («<b>Глава</b>…»); a document that
        // declares itself XML or names its vocabulary is markup, not text.
        if (!declared && !root.inNamespace) return Format(BookFormat::NotBook);
        return Refused(BookSniff::OtherXml, "корневой элемент «" + root.localName + "»");
    }
    // The root's start tag is damaged, or comes too late: a document that declares itself
    // XML is still no text. It is a FictionBook when it says so near its start; the reader
    // then names the fault.
    if (!declared) return Format(BookFormat::NotBook);
    const std::string_view start(reinterpret_cast<const char*>(head.Bytes()), head.Size());
    if (start.find("<FictionBook") != std::string_view::npos) return Format(BookFormat::Fb2);
    return Refused(BookSniff::OtherXml, "повреждённый");
}

} // namespace

DetectedBook DetectBook(const std::string& path) {
    const BookHead head(path);
    switch (head.Sniff()) {
    case BookSniff::Zip:
        return ZipFormat(path, head.Bytes(), head.Size());
    case BookSniff::Html:
        return Format(BookFormat::Html);
    case BookSniff::Xml:
        return XmlFormat(head);
    case BookSniff::Pdf:
        return Format(BookFormat::Pdf);
    case BookSniff::NotBook:
        return Format(BookFormat::NotBook);
    default:
        return {BookFormat::NotBook, KindRefusal(head.Sniff())};
    }
}

BookFormat DetectBookFormat(const std::string& path) {
    return DetectBook(path).format;
}

} // namespace books
