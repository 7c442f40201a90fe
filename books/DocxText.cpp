/*
 * Follows a package's relationship files to the main part, then to its footnotes and endnotes, and
 * sends the text of each through ReadPart into one writer. The body has to come first: it numbers
 * the notes in the order their references appear, and the shared marks map carries those numbers
 * to the note parts, which print them at the notes themselves. Relationship files are loaded whole
 * as trees, while the parts are read node by node.
 */
#include "books/OfficeText.h"

#include "books/XmlStream.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace books {

namespace {

// Relationship files are small; a larger one is no document.
constexpr std::uint64_t RelationshipsCap = 4 << 20;

struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

struct Relationship {
    std::string type; // the last segment of the type's URI: officeDocument, footnotes…
    std::string target;
};

std::string PropertyOf(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    // An absent attribute gives an empty string; a present one is a copy that libxml2 leaves to
    // the caller to free.
    if (!value) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// The directory of a part name, with its trailing slash ("" for the package's root).
std::string DirectoryOf(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship's target resolved against the directory of its source part, as a zip
// member name.
std::string Resolve(const std::string& directory, const std::string& target) {
    // A leading slash means the package's root. Otherwise "word/" with "../notes/./a.xml" is
    // joined and reduced to "notes/a.xml".
    const std::string joined = target.starts_with('/') ? target.substr(1) : directory + target;
    std::vector<std::string> segments;
    std::size_t from = 0;
    while (from <= joined.size()) {
        std::size_t end = joined.find('/', from);
        if (end == std::string::npos) end = joined.size();
        const std::string segment = joined.substr(from, end - from);
        if (segment == "..") {
            // A ".." above the root is ignored, so the result stays a plain member name.
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        from = end + 1;
    }
    std::string path;
    for (const std::string& segment : segments)
        path += (path.empty() ? "" : "/") + segment;
    return path;
}

// The internal relationships of the part (its .rels file beside it in _rels/); none when
// the file is missing or unreadable.
std::vector<Relationship> Relationships(const ZipArchive& archive, const ZipLimits& limits,
                                        const std::string& part) {
    std::vector<Relationship> found;
    const std::string directory = DirectoryOf(part);
    const std::string name = part.substr(directory.size());
    // "word/document.xml" leads to "word/_rels/document.xml.rels"; an empty part leads to
    // "_rels/.rels", the relationships of the package itself.
    const std::int64_t index = archive.Find(directory + "_rels/" + name + ".rels");
    if (index < 0) return found;
    std::string bytes;
    if (archive.ReadWhole(index, bytes, limits, RelationshipsCap)) return found;
    // The cap on the member's size also keeps the cast to int from overflowing.
    std::unique_ptr<xmlDoc, DocDeleter> doc(
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) return found;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    for (const xmlNode* node = root ? root->children : nullptr; node; node = node->next) {
        // External targets, such as web links, lie outside the package and name no zip member.
        if (node->type != XML_ELEMENT_NODE ||
            std::string_view(reinterpret_cast<const char*>(node->name)) != "Relationship" ||
            PropertyOf(node, "TargetMode") == "External")
            continue;
        const std::string type = PropertyOf(node, "Type");
        // Keeping only the last segment lets the transitional and strict forms of the type URI
        // match alike. Without a slash, npos + 1 wraps to 0 and the type is kept whole.
        found.push_back(
            {type.substr(type.rfind('/') + 1), Resolve(directory, PropertyOf(node, "Target"))});
    }
    return found;
}

std::string TargetOf(const std::vector<Relationship>& relationships, std::string_view type) {
    for (const Relationship& r : relationships)
        if (r.type == type) return r.target;
    return {};
}

// Elements whose whole content is left out. Deleted and moved-away text is no longer part of the
// document, instrText holds field codes rather than their results, and Fallback repeats what its
// alternative already says. Property elements matter too: a tab stop defined in pPr is also called
// "tab" and would otherwise add a gap.
bool IsSkipped(std::string_view name) {
    static constexpr std::string_view skipped[] = {
        "del",  "moveFrom",   "delText",   "instrText",       "Fallback",
        "pPr",  "rPr",        "sectPr",    "tblPr",           "trPr",
        "tcPr", "footnotePr", "endnotePr", "commentReference"};
    for (std::string_view s : skipped)
        if (name == s) return true;
    return false;
}

// Note marks by note: "footnote:2" → 1.
using NoteMarks = std::map<std::string, int>;

std::string Mark(int number) {
    return "[" + std::to_string(number) + "]";
}

// One part's text: the body, or the footnotes or endnotes (notesElement "footnote" or
// "endnote", whose separators are left out).
BookProblem ReadPart(ByteSource& source, std::string_view notesElement, NoteMarks& marks,
                     int& lastMark, BookTextWriter& out) {
    XmlStream xml(source);
    // Depth of the element being skipped, -1 when none. Only an end tag at that same depth ends
    // the skip, so nested elements cannot end it early.
    int skipDepth = -1;
    int textDepth = -1; // depth of the open w:t whose text is read
    std::string note;   // the key of the note being read
    while (xml.Next()) {
        const int type = xml.Type();
        if (skipDepth >= 0) {
            if (type == XML_READER_TYPE_END_ELEMENT && xml.Depth() == skipDepth) skipDepth = -1;
            continue;
        }
        if (type == XML_READER_TYPE_ELEMENT) {
            const std::string_view name = xml.LocalName();
            const bool empty = xml.IsEmptyElement();
            if (IsSkipped(name)) {
                // The reader reports no end for an empty element, so a skip started on one would
                // swallow the text after it.
                if (!empty) skipDepth = xml.Depth();
            } else if (name == "t") {
                if (!empty) textDepth = xml.Depth();
            } else if (name == "p" || name == "tc" || name == "tr") {
                // Ending the line at the start as well separates a paragraph nested in another, as
                // in a text box, from the text before it.
                out.EndLine();
            } else if (name == "tab") {
                out.Space();
            } else if (name == "br" || name == "cr") {
                out.BreakLine();
            } else if (name == "noBreakHyphen") {
                out.Text("-");
            } else if (name == "softHyphen") {
                out.Text("\u00AD");
            } else if (name == "footnoteReference" || name == "endnoteReference") {
                // Dropping the 9 letters of "Reference" leaves "footnote" or "endnote". The prefix
                // is needed because both kinds number their ids separately and may share one.
                const std::string key =
                    std::string(name.substr(0, name.size() - 9)) + ":" + xml.Attribute("id");
                // emplace keeps an existing entry, so a note referred to twice shows the same
                // mark. References to footnote 2, endnote 2 and footnote 2 again give [1], [2],
                // [1].
                const auto [at, added] = marks.emplace(key, lastMark + 1);
                if (added) ++lastMark;
                out.Text(Mark(at->second));
            } else if (!notesElement.empty() && name == notesElement) {
                const std::string kind = xml.Attribute("type");
                // These hold the rules drawn between the body and its notes, not notes of their
                // own.
                if (kind == "separator" || kind == "continuationSeparator" ||
                    kind == "continuationNotice") {
                    if (!empty) skipDepth = xml.Depth();
                } else {
                    note = std::string(notesElement) + ":" + xml.Attribute("id");
                }
                out.EndLine();
            } else if (name == "footnoteRef" || name == "endnoteRef") {
                // Looked up without adding: a note that nothing has referred to gets no number.
                const auto at = marks.find(note);
                if (at != marks.end()) out.Text(Mark(at->second));
            }
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            const std::string_view name = xml.LocalName();
            // Character data counts only inside an open t, which keeps out the indentation between
            // elements.
            if (name == "t" && xml.Depth() == textDepth) textDepth = -1;
            // In the body notesElement is empty and matches no element name.
            if (name == "p" || name == "tc" || name == "tr" || name == notesElement) out.EndLine();
        } else if (textDepth >= 0 &&
                   (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_WHITESPACE ||
                    type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE)) {
            out.Text(xml.Value());
        }
    }
    out.EndLine();
    return xml.Problem();
}

} // namespace

BookProblem ExtractDocx(const ZipArchive& archive, const ZipLimits& limits,
                        const MeterMaker& makeMeter, BookTextWriter& out) {
    // The conventional name serves when the package's relationships are missing, unreadable or
    // name no main part.
    std::string main = TargetOf(Relationships(archive, limits, ""), "officeDocument");
    if (main.empty()) main = "word/document.xml";
    const std::int64_t mainIndex = archive.Find(main);
    if (mainIndex < 0) return {BookError::DamagedZip};
    const std::vector<Relationship> parts = Relationships(archive, limits, main);
    struct Part {
        std::int64_t index;
        std::string_view notesElement;
    };
    // The empty notesElement marks the body, and its first place here is what makes the marks
    // ready for the notes.
    std::vector<Part> order{{mainIndex, {}}};
    for (const auto& [type, element] :
         {std::pair<std::string_view, std::string_view>{"footnotes", "footnote"},
          {"endnotes", "endnote"}}) {
        const std::string target = TargetOf(parts, type);
        const std::int64_t index = target.empty() ? -1 : archive.Find(target);
        // A missing notes part is passed over, whereas a missing body ends the extraction.
        if (index >= 0) order.push_back({index, element});
    }
    // The total covers exactly the parts read below, so the one meter they share runs across the
    // whole document.
    std::uint64_t total = 0;
    for (const Part& part : order)
        total += archive.DeclaredSize(part.index);
    ProgressMeter meter = makeMeter(total);
    NoteMarks marks;
    int lastMark = 0;
    for (const Part& part : order) {
        ZipMemberStream stream(archive, part.index, limits, &meter);
        // The first problem stops the work; text already given to the writer stays there.
        if (BookProblem problem = ReadPart(stream, part.notesElement, marks, lastMark, out))
            return problem;
    }
    return {};
}

} // namespace books
