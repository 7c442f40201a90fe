/*
 * Reads a PDF's words page by page through poppler and writes them as running text, choosing from
 * each pair of neighbours what goes between them. ExtractPdf holds one word back in previous: when
 * the next arrives, JoinOf compares their boxes and hyphens, and the held word goes out with the
 * chosen ending. Boxes on different pages cannot be compared, so there only a soft hyphen joins.
 * The last held word is written after the loop.
 */
#include "books/PdfText.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <string_view>
#include <vector>

namespace books {

namespace {

constexpr std::string_view SoftHyphen = "\u00AD";

struct Word {
    std::string text; // UTF-8
    double left, top, right, height;
    bool spaceAfter;
};

std::vector<Word> PageWords(const poppler::page& page) {
    std::vector<Word> words;
    for (const poppler::text_box& box : page.text_list()) {
        const poppler::byte_array utf8 = box.text().to_utf8();
        const poppler::rectf r = box.bbox();
        words.push_back({std::string(utf8.begin(), utf8.end()), r.left(), r.top(), r.right(),
                         r.height(), box.has_space_after()});
    }
    return words;
}

// The byte before the hyphen is the last of its character, and in UTF-8 that is 0x80 or more for
// everything outside ASCII: "кто-" has 0x82 there and passes, "5-" and a lone "-" do not.
bool EndsWithLetterAndHyphen(const std::string& text) {
    if (text.size() < 2 || text.back() != '-') return false;
    const auto c = static_cast<unsigned char>(text[text.size() - 2]);
    // A letter: ASCII or the lead of a two-byte sequence past Latin-1's punctuation
    // (Latin, Greek, Cyrillic letters).
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

// Lead byte 0xC2 covers U+0080 to U+00BF, so a line opening with « (C2 AB) is refused while к (D0
// BA) passes.
bool StartsWithLetter(const std::string& text) {
    if (text.empty()) return false;
    const auto c = static_cast<unsigned char>(text[0]);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC3;
}

// How a word is followed by the next one in reading order.
enum class Join { Space, None, DropSoftHyphen, Paragraph };

Join JoinOf(const Word& a, const Word& b) {
    // The floor of 1 keeps the tolerances above zero for a box without height. With height 10,
    // words share a line when their tops differ by less than 5, and a top less than 18 lower is
    // the next line.
    const double height = std::max(a.height, 1.0);
    const bool sameLine = std::abs(b.top - a.top) < 0.5 * height && b.left > a.right - 0.5 * height;
    if (sameLine) return a.spaceAfter ? Join::Space : Join::None;
    const bool softHyphen = a.text.ends_with(SoftHyphen);
    // The next line of the same block: just below, its words not to the right of the end.
    const bool nextLine = b.top > a.top && b.top - a.top < 1.8 * height;
    // Tested before nextLine, so a word broken at the foot of a column joins its rest at the top
    // of the next.
    if (softHyphen) return Join::DropSoftHyphen;
    if (!nextLine) return Join::Paragraph;
    if (EndsWithLetterAndHyphen(a.text) && StartsWithLetter(b.text)) return Join::None;
    return Join::Space;
}

void Silent(const std::string&, void*) {}

} // namespace

BookProblem ExtractPdf(const std::string& path, const ProgressCallback& progress,
                       BookTextWriter& out) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { poppler::set_debug_error_function(Silent, nullptr); });
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
    if (!document) return {BookError::DamagedPdf};
    if (document->is_locked()) return {BookError::Locked};
    const int pages = document->pages();
    ProgressMeter meter(progress, static_cast<std::uint64_t>(std::max(pages, 0)));
    bool anyText = false;
    // Each word is written once the next one says how it is followed.
    std::optional<Word> previous;
    bool previousOnEarlierPage = false;
    const auto write = [&out](const Word& word, Join join) {
        std::string_view text = word.text;
        // Both places that choose DropSoftHyphen have checked for the suffix, so its two bytes are
        // there to remove.
        if (join == Join::DropSoftHyphen) text.remove_suffix(SoftHyphen.size());
        out.Text(text);
        if (join == Join::Space) out.Space();
        if (join == Join::Paragraph) out.EndLine();
    };
    for (int i = 0; i < pages; ++i) {
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        if (page)
            for (Word& word : PageWords(*page)) {
                if (word.text.empty()) continue;
                anyText = true;
                if (previous) {
                    const bool broken = previous->text.ends_with(SoftHyphen);
                    write(*previous, !previousOnEarlierPage ? JoinOf(*previous, word)
                                     : broken               ? Join::DropSoftHyphen
                                                            : Join::Paragraph);
                }
                previous = std::move(word);
                previousOnEarlierPage = false;
            }
        // Set for a page without words too, so a held word still counts as from an earlier page
        // after a blank one.
        previousOnEarlierPage = true;
        if (!meter.Advance(1)) return {BookError::Cancelled};
    }
    if (previous) write(*previous, Join::Paragraph);
    return anyText ? BookProblem{} : BookProblem{BookError::NoTextLayer};
}

} // namespace books
