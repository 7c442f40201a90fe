/*
 * Turns the content.xml of an OpenDocument text into plain lines in one streaming pass. The zip
 * member feeds an XML reader, and the loop acts on each event according to a few remembered depths
 * that tell whether it is inside the document text, a skipped element, a note or a note's
 * citation. Running text goes through one output pointer, which a note's body switches to a writer
 * over a temporary file. That file is appended once the whole document has been read without a
 * problem.
 */
#include "books/OfficeText.h"

#include "books/XmlStream.h"

#include <cstdio>
#include <libxml/xmlreader.h>
#include <memory>
#include <string>
#include <string_view>

namespace books {

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Elements whose content is not the document's text: comments, the record of tracked
// changes (it holds deleted text), declarations, generated indexes that repeat headings,
// descriptions of pictures.
bool IsSkipped(std::string_view name) {
    // Names are compared without their namespace prefix. A note-citation gets here only when it is
    // empty or outside a note, because ExtractOdt tests for the others first.
    static constexpr std::string_view skipped[] = {"annotation",
                                                   "tracked-changes",
                                                   "sequence-decls",
                                                   "variable-decls",
                                                   "user-field-decls",
                                                   "forms",
                                                   "table-of-content",
                                                   "alphabetical-index",
                                                   "illustration-index",
                                                   "table-index",
                                                   "object-index",
                                                   "user-index",
                                                   "bibliography",
                                                   "desc",
                                                   "title",
                                                   "index-title-template",
                                                   "note-citation"};
    for (std::string_view s : skipped)
        if (name == s) return true;
    return false;
}

// Asked at both the start and the end of an element, so text on either side of a block's edge is
// never joined.
bool IsBlock(std::string_view name) {
    return name == "p" || name == "h" || name == "table-cell" || name == "table-row" ||
           name == "list-item" || name == "note-body";
}

} // namespace

BookProblem ExtractOdt(const ZipArchive& archive, const ZipLimits& limits,
                       const MeterMaker& makeMeter, BookTextWriter& mainOut) {
    const std::int64_t index = archive.Find("content.xml");
    if (index < 0) return {BookError::DamagedZip};
    // Declared before the stream, which keeps a pointer to it, so it is destroyed after the
    // stream.
    ProgressMeter meter = makeMeter(archive.DeclaredSize(index));
    ZipMemberStream stream(archive, index, limits, &meter);
    XmlStream xml(stream);

    // The file is declared before the writer that uses its descriptor, so on every return the
    // writer is destroyed first and the descriptor closed after it.
    std::unique_ptr<FILE, FileCloser> notesFile;
    std::unique_ptr<BookTextWriter> notes;
    BookTextWriter* out = &mainOut;
    int textDepth = -1;     // depth of office:text, -1 outside it
    int skipDepth = -1;     // depth of the skipped element being passed over
    int noteDepth = -1;     // depth of the text:note being read
    int citationDepth = -1; // depth of the note's citation being read
    std::string citation;   // the note's mark as the document shows it
    // Set when a note's body opens, cleared when its mark has been written in front of the first
    // text.
    bool markPending = false;

    while (xml.Next()) {
        const int type = xml.Type();
        const int depth = xml.Depth();
        // Text in elements nested in the citation is gathered too; only the end at the recorded
        // depth closes it. The mark goes to the main text, as the body has not yet redirected the
        // output.
        if (citationDepth >= 0) {
            if (type == XML_READER_TYPE_END_ELEMENT && depth == citationDepth) {
                citationDepth = -1;
                mainOut.Text("[" + citation + "]");
            } else if (type == XML_READER_TYPE_TEXT) {
                citation += xml.Value();
            }
            continue;
        }
        if (skipDepth >= 0) {
            if (type == XML_READER_TYPE_END_ELEMENT && depth == skipDepth) skipDepth = -1;
            continue;
        }
        if (type == XML_READER_TYPE_ELEMENT) {
            const std::string_view name = xml.LocalName();
            const bool empty = xml.IsEmptyElement();
            if (textDepth < 0) {
                // Styles and declarations ahead of this element are passed over.
                if (name == "text" && !empty) textDepth = depth;
                continue;
            }
            if (name == "note-citation" && noteDepth >= 0 && !empty) {
                citationDepth = depth;
                citation.clear();
            } else if (IsSkipped(name)) {
                // An empty element has no end event. Were its depth recorded, say 4, skipping
                // would run on to the end of the next sibling at depth 4 and lose that one's text.
                if (!empty) skipDepth = depth;
            } else if (name == "note" && noteDepth < 0 && !empty) {
                // A note inside a note leaves this depth alone, so the outer note's end still
                // restores the main output. The temporary file is made at the first note and
                // shared by all later ones.
                noteDepth = depth;
                if (!notes) {
                    notesFile.reset(std::tmpfile());
                    if (!notesFile) return {BookError::CannotWrite};
                    notes = std::make_unique<BookTextWriter>(fileno(notesFile.get()));
                }
            } else if (name == "note-body" && noteDepth >= 0) {
                out = notes.get();
                out->EndLine();
                // The mark waits for text because the paragraph that follows ends the line first,
                // which would leave the mark on a line of its own.
                markPending = true;
            } else if (IsBlock(name)) {
                out->EndLine();
            } else if (name == "s") {
                out->Space();
            } else if (name == "tab") {
                out->Space();
            } else if (name == "line-break") {
                out->BreakLine();
            } else if (name == "soft-hyphen") {
                out->Text("\u00AD");
            }
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            if (textDepth < 0) continue;
            const std::string_view name = xml.LocalName();
            if (depth == textDepth) {
                textDepth = -1;
            } else if (depth == noteDepth) {
                noteDepth = -1;
                out->EndLine();
                out = &mainOut;
            } else if (IsBlock(name)) {
                out->EndLine();
            }
        } else if (textDepth >= 0 &&
                   (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_WHITESPACE ||
                    type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE)) {
            // The test of the output keeps a mark left pending by a note without text out of the
            // main text.
            if (markPending && out == notes.get()) {
                out->Text("[" + citation + "]");
                out->Space();
                markPending = false;
            }
            out->Text(xml.Value());
        }
    }
    mainOut.EndLine();
    // The loop also stops on a read or parse error, so this comes before the notes are appended.
    if (BookProblem problem = xml.Problem()) return problem;
    if (notes) {
        if (!notes->Finish()) return {BookError::CannotWrite};
        mainOut.AppendLines(fileno(notesFile.get()), notes->HasText());
    }
    return {};
}

} // namespace books
