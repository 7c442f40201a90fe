#pragma once

#include <string>
#include <vector>

// Small PDF documents written byte by byte (PDF 1.4, uncompressed, a correct cross-reference
// table): text in Helvetica whose bytes are Windows-1251 and whose ToUnicode map says so,
// so a text layer holds Russian; and pages with no text at all, as a scan without
// recognised text has.
namespace pdfmaker {

struct Line {
    double x = 72;    // points from the left edge
    double y = 770;   // points from the bottom edge of an A4 page
    std::string utf8; // Cyrillic, ASCII and the Windows-1251 punctuation only
    double size = 12; // font size in points
};

struct Page {
    std::vector<Line> lines; // drawn in this order (not necessarily the reading order)
    bool picture = false;    // a grey picture over the page, as a scanned page has
};

// locked: the document says it is encrypted with a user password that is not empty (its
// content stays plain: a reader that cannot open it never gets that far).
std::string MakePdf(const std::vector<Page>& pages, bool locked = false);

} // namespace pdfmaker
