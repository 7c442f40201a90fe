#pragma once

#include "books/BookErrors.h"
#include "books/BookTextWriter.h"
#include "books/ProgressMeter.h"
#include "books/ZipBook.h"

#include <functional>

// Word-processing documents in their zip packages, read with libxml2's streaming reader:
// the body's paragraphs in order (headings and list items are paragraphs too), tables cell
// by cell, each cell's paragraphs on lines of their own, then the footnotes (and
// endnotes). A note's place in the body is marked [1], [2]… in the order the body refers
// to them, and the note starts with the same mark. Deleted revisions, field codes and
// comments are left out.
namespace books {

using MeterMaker = std::function<ProgressMeter(std::uint64_t total)>;

// Office Open XML (DOCX): the main part named by the package relationships (usually
// word/document.xml), the footnotes and endnotes its own relationships name. Errors:
// DamagedZip when the main part is missing, MalformedXml, zip problems.
BookProblem ExtractDocx(const ZipArchive& archive, const ZipLimits& limits,
                        const MeterMaker& makeMeter, BookTextWriter& out);

// OpenDocument text (ODT): content.xml's office:text; notes are written where they are
// cited in the document, so they wait in a temporary file until the body has ended.
BookProblem ExtractOdt(const ZipArchive& archive, const ZipLimits& limits,
                       const MeterMaker& makeMeter, BookTextWriter& out);

} // namespace books
