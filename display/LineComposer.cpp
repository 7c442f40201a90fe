#include "display/LineComposer.h"

#include "platform/Cp1251.h"
#include "platform/TBitmap.h"
#include "source/Riedfilecharunit.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <limits>

namespace {

constexpr unsigned char kTab = 9;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kReturn = 13;
constexpr unsigned char kSpace = 32;

// A bare line feed ends a word as a carriage return does (Unix text and pasted text have no
// carriage returns), and a tab as a space does. In CR LF text the line feed follows the
// word's carriage return and is skipped as before.
bool endsWord(unsigned char ch) {
    return ch == kSpace || ch == kReturn || ch == kLineFeed || ch == kTab;
}

} // namespace

LineComposer::LineComposer(TRiedFileChar& reader, const TextMeasure* measure)
    : WordWidths(kRingSize, 0), reader_(reader), measure_(measure) {}

unsigned char LineComposer::Next() {
    ++pos_;
    return reader_.NextChar();
}

std::uint16_t LineComposer::WidthOf(std::string_view word) const {
    // A word wider than 16 bits can hold is wider than any line; keep it so rather than let
    // the width wrap to a small number. A word longer than any line can show is measured by
    // its beginning only and counts as wider than the line, so a beat never measures
    // thousands of characters.
    const std::string_view shown =
        std::string_view(word).substr(0, std::min<std::size_t>(word.size(), kMeasuredChars));
    int w = measure_ ? measure_->Width(shown) : 0;
    if (word.size() > kMeasuredChars) w = std::max(w, LineWidth + 1);
    return static_cast<std::uint16_t>(
        std::clamp(w, 0, int(std::numeric_limits<std::uint16_t>::max())));
}

void LineComposer::Store(std::string_view word) {
    ++RingIndex;
    WordWidths[RingIndex] = WidthOf(word);
    WordRing.Set(RingIndex, word);
}

void LineComposer::ComposeLine(std::uint8_t line) {
    LineRecord& rec = LineRecords[line];
    rec = LineRecord{};
    // What the priming read lies before this line's first word; what a split left owed lies
    // after it.
    const int primed = primeAdvance_;
    rec.LineSkipped = primeAdvance_ + carriedSkipped_;
    primeAdvance_ = 0;
    carriedSkipped_ = 0;

    const std::uint16_t first = RingIndex;
    const bool firstSeparated = carriedSeparated_;
    int c = static_cast<int>(WordRing[first].size());
    int x = WordWidths[first];
    int n = 1;
    bool open = true;
    bool endLine = false;
    std::string& w = word_;
    w.clear();
    // Where the word being collected began, and where the word stored last began, with the
    // skipped count at that moment, so that a word can be given back to the reader.
    std::int64_t wordStart = 0, storedStart = 0;
    int skippedAtWord = 0, skippedAtStored = 0;

    auto storeCollected = [&](bool separated) {
        Store(w);
        storedStart = wordStart;
        skippedAtStored = skippedAtWord;
        const int t = x + SpaceWidth + WordWidths[RingIndex];
        if (t < LineWidth)
            x = t;
        else
            open = false;
        ++n;
        w.clear();
        carriedSeparated_ = separated;
    };

    while (open && ((c <= SimvolT && n <= WordsT) || n == 1)) {
        if (AtEnd()) {
            // The end of the document ends the last word as a separator would, so it is
            // shown; it stays the carried word if it does not fit.
            if (!w.empty()) {
                storeCollected(false);
                continue;
            }
            ++RingIndex;
            WordWidths[RingIndex] = 0;
            carriedSeparated_ = false;
            endLine = true;
            break;
        }
        const unsigned char ch = Next();
        if (endsWord(ch)) {
            if (w.empty()) {
                ++rec.LineSkipped;
            } else {
                storeCollected(true);
                ++c;
            }
        } else {
            if (w.empty()) {
                wordStart = pos_ - 1;
                skippedAtWord = rec.LineSkipped;
                if (n == 1 && WordWidths[first] > LineWidth) {
                    // The line's first word is wider than the line: it is split below and
                    // the word after it is given back unread, so it is not collected (it
                    // may be thousands of letters).
                    ++RingIndex;
                    WordRing.Clear(RingIndex);
                    WordWidths[RingIndex] = 0;
                    storedStart = wordStart;
                    skippedAtStored = skippedAtWord;
                    ++n;
                    open = false;
                    break;
                }
            }
            w.push_back(static_cast<char>(ch));
            ++c;
            // Every word ends at the cap, so a line holds a bounded number of characters
            // whatever the document; the next letter begins the next word.
            if (w.size() >= kWordCap) storeCollected(false);
        }
    }

    int shown = 0;
    if (endLine) {
        rec.ReachesEnd = true;
        shown = WordRing[first].empty() ? n - 1 : n;
        // The separator after the line's first word was read by the line before.
        rec.LineChars = c + (firstSeparated ? 1 : 0);
    } else {
        if (open) {
            // A limit stopped the line.
            if (w.empty()) {
                x -= SpaceWidth + WordWidths[RingIndex];
            } else {
                FinishWord(c);
                ++n;
                storedStart = wordStart;
                skippedAtStored = skippedAtWord;
            }
        }
        shown = n - 1;
        const std::uint16_t only = RingIndex - 1;
        if (n == 2 && WordWidths[only] > LineWidth) {
            Split(rec, storedStart, skippedAtStored, primed, firstSeparated);
            x = WordWidths[only];
        } else {
            const bool lastSeparated = carriedSeparated_;
            rec.LineChars = c - static_cast<int>(WordRing[RingIndex].size()) +
                            (firstSeparated ? 1 : 0) - (lastSeparated ? 1 : 0);
        }
    }
    rec.LineWords = shown;
    Draw(shown, x);
}

void LineComposer::FinishWord(int& c) {
    std::string& w = word_;
    bool separated = false;
    while (!AtEnd() && w.size() < kWordCap) {
        const unsigned char ch = Next();
        ++c;
        if (endsWord(ch)) {
            // The separator is counted but not shown.
            separated = true;
            break;
        }
        w.push_back(static_cast<char>(ch));
    }
    Store(w);
    w.clear();
    carriedSeparated_ = separated;
}

void LineComposer::Split(LineRecord& rec, std::int64_t givenBackStart, int skippedBeforeGivenBack,
                         int primed, bool wideSeparated) {
    const std::uint16_t wide = RingIndex - 1;
    const std::string word(WordRing[wide]);
    const int limit = LineWidth - 3 * SpaceWidth;
    // The first k whose prefix plus three spaces reaches the line width. Widths grow with k,
    // so it is found by doubling and halving rather than by measuring every prefix; a line
    // never shows more than kMeasuredChars characters of one word.
    const std::size_t most = std::min<std::size_t>(word.size(), kMeasuredChars);
    auto reaches = [&](std::size_t n) {
        return (measure_ ? measure_->Width(std::string_view(word).substr(0, n)) : 0) >= limit;
    };
    std::size_t low = 0, high = 1;
    while (high < most && !reaches(high)) {
        low = high;
        high *= 2;
    }
    high = std::min(high, most);
    if (!reaches(high)) {
        low = high; // nothing up to `most` reaches: the line shows that much
    } else if (reaches(low)) {
        high = low;
    }
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (reaches(mid))
            high = mid;
        else
            low = mid + 1;
    }
    std::size_t k = low;
    // Even a word whose empty prefix reaches the limit moves the reading on by a character.
    if (k == 0 && !word.empty()) k = 1;

    WordRing.Set(wide, word.substr(0, k) + "-");
    WordWidths[wide] = WidthOf(WordRing[wide]);
    WordRing.Set(RingIndex, std::string_view(word).substr(k));
    WordWidths[RingIndex] = WidthOf(WordRing[RingIndex]);

    // The word read after the wide one opens the next line again, after the remainder.
    pos_ = givenBackStart;
    if (givenBackStart == 0)
        reader_.Rewind();
    else
        reader_.Seek(givenBackStart - 1);
    // This line's advance is exactly its k characters (and what the priming read before
    // them), so the next line, and a reading started again there, begins with the
    // remainder's first character. The remainder's line counts what lies between it and the
    // given-back word: the separator after the wide word (when one ended it) and the
    // separators skipped after that.
    carriedSeparated_ = wideSeparated;
    rec.LineChars = static_cast<int>(k);
    rec.LineSkipped = primed;
    carriedSkipped_ = skippedBeforeGivenBack - primed;
}

void LineComposer::Draw(int shown, int measured) {
    int left = LineLeft;
    int spacing = SpaceWidth;
    int gaps = std::max(shown - 1, 0);
    int widened = 0;
    switch (Ravnen_Status) {
    case AlignJustify:
        if (shown >= 2) {
            spacing = (LineWidth - measured) / gaps + SpaceWidth;
            widened = (LineWidth - measured) % gaps;
        }
        break;
    case AlignCentre:
        left = LineLeft + (LineWidth - measured) / 2;
        break;
    case AlignRight:
        left = LineLeft + LineWidth - measured;
        break;
    default:
        break;
    }

    std::optional<QPainter> painter;
    int baseline = 0;
    if (Target) {
        TCanvas& canvas = Target->Canvas();
        canvas.Rectangle(0, 0, Target->Width(), Target->Height());
        // The words go on the background just filled, in the canvas font: one painter and
        // one font for the whole line rather than one per word.
        if (!(drawnFont_ == canvas.Font) || !qfont_) {
            drawnFont_ = canvas.Font;
            qfont_.emplace(canvas.Font.toQFont());
            ascent_ = QFontMetrics(*qfont_, canvas.image()).ascent();
        }
        if (canvas.image() && !canvas.image()->isNull()) {
            painter.emplace(canvas.image());
            painter->setFont(*qfont_);
            painter->setPen(toQColor(canvas.Font.Color));
            baseline = ascent_;
        }
    }
    placed_.resize(static_cast<std::size_t>(shown));
    int at = left;
    for (int j = 0; j < shown; ++j) {
        const std::uint16_t slot = static_cast<std::uint16_t>(RingIndex - shown + j);
        PlacedWord& placed = placed_[static_cast<std::size_t>(j)];
        placed.Left = at;
        placed.Text.assign(WordRing[slot]);
        WordRing.Clear(slot);
        if (painter) painter->drawText(at, baseline, cp1251::toQString(placed.Text));
        // Gap j + 1 of the line; the last `widened` gaps are one pixel wider.
        at += WordWidths[slot] + spacing + (j + 1 > gaps - widened ? 1 : 0);
    }
}

void LineComposer::PrimeComposer(std::int64_t position) {
    pos_ = position;
    primeAdvance_ = 0;
    carriedSkipped_ = 0;
    const int width = LineWidth;
    LineWidth = 1;
    ComposeLine(0);
    LineWidth = width;
    primeAdvance_ = LineRecords[0].Advance();
}

void LineComposer::ResetWordRing() {
    WordRing.Clear(RingIndex);
    WordWidths[RingIndex] = 0;
    RingIndex = 0;
    WordWidths[0] = 0;
    carriedSeparated_ = false;
    primeAdvance_ = 0;
    carriedSkipped_ = 0;
}
