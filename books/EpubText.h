#pragma once

#include "books/BookErrors.h"
#include "books/BookTextWriter.h"
#include "books/ProgressMeter.h"
#include "books/ZipBook.h"

#include <functional>
#include <string>
#include <vector>

// EPUB 2 and 3: META-INF/container.xml names the package document, whose spine gives the
// reading order of the XHTML documents. Their text is read with libxml2's HTML parser,
// which tolerates the markup errors real books are full of and knows HTML's named
// entities.
namespace books {

// The zip members of the spine in reading order, those marked linear="no" after the rest.
// Members are found by their name, or failing that by one differing only in letter case or
// "\\" for "/"; spine items the archive lacks are left out and counted in missing (may be
// null). Errors: Encrypted (content encrypted by DRM), NoContainer, NoPackage, NoSpine (an
// empty spine), MalformedXml, DamagedZip (no spine item in the archive), zip problems.
BookProblem EpubSpine(const ZipArchive& archive, const ZipLimits& limits,
                      std::vector<std::int64_t>& members, int* missing = nullptr);

// Writes the text of the spine's documents in order: p, div, h1-h6, li, blockquote, tr
// (and the other block elements) end lines, br breaks one, head, script and style are
// left out. makeMeter builds the progress meter once the total size is known. notice (may
// be null) is told of spine items that were skipped.
BookProblem ExtractEpub(const ZipArchive& archive, const ZipLimits& limits,
                        const std::function<ProgressMeter(std::uint64_t total)>& makeMeter,
                        BookTextWriter& out, std::string* notice = nullptr);

// The text of one (X)HTML document from a source; withTitle reads the head's title as the
// first paragraph, as for a page opened by itself (a book's chapters repeat theirs).
BookProblem ExtractHtml(ByteSource& source, BookTextWriter& out, bool withTitle = false);

} // namespace books
