#include "display/LineComposer.h"

#include "platform/Cp1251.h"
#include "platform/TBitmap.h"
#include "source/Riedfilecharunit.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr unsigned char kTab = 9;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kReturn = 13;
constexpr unsigned char kSpace = 32;
// Qt draws glyphs from its cache below this size in device pixels.
constexpr qreal kMaxRunPixels = 64;

// A bare line feed ends a word as a carriage return does (Unix text and pasted text have no
// carriage returns), and a tab as a space does. In CR LF text the line feed follows the
// word's carriage return and is skipped as before.
bool endsWord(unsigned char ch) {
    return ch == kSpace || ch == kReturn || ch == kLineFeed || ch == kTab;
}

bool isLineEnd(unsigned char ch) {
    return ch == kReturn || ch == kLineFeed;
}

} // namespace

LineComposer::LineComposer(TRiedFileChar& reader, const TextMeasure* measure)
    : WordWidths(kRingSize, 0), reader_(reader), measure_(measure) {}

unsigned char LineComposer::Next() {
    ++pos_;
    return reader_.NextChar();
}

int LineComposer::TakeLineFeedAfter(unsigned char ch) {
    // CR LF is one line end: the line feed after a carriage return is read with it. Any
    // other character is given back to the reader.
    if (ch != kReturn || AtEnd()) return 0;
    if (Next() == kLineFeed) {
        CountRun(kLineFeed);
        return 1;
    }
    --pos_;
    reader_.Seek(pos_ - 1);
    return 0;
}

void LineComposer::PrimeParagraph(std::uint8_t line) {
    // A paragraph's first line starts as a reading started afresh there does, so stopping
    // and starting again at any line composes the same lines.
    const std::int64_t position = pos_;
    const std::int64_t run = runBefore_;
    TBitmap* target = Target;
    Target = nullptr;
    const int width = LineWidth;
    LineWidth = 1;
    ComposeLine(line);
    LineWidth = width;
    Target = target;
    AfterPrime(position, run, line);
}

void LineComposer::AfterPrime(std::int64_t position, std::int64_t run, std::uint8_t line) {
    paragraphStart_ = false;
    if (endedBlank_) {
        // A blank line: the line composed next reads it and shows it empty.
        endedBlank_ = false;
        pos_ = position;
        runBefore_ = run;
        if (position == 0)
            reader_.Rewind();
        else
            reader_.Seek(position - 1);
        primeAdvance_ = 0;
        carriedSkipped_ = 0;
        return;
    }
    primeAdvance_ = LineRecords[line].Advance();
}

std::uint16_t LineComposer::WidthOf(std::string_view word) const {
    // A word longer than any line can show counts as wider than any line and is not
    // measured: it is split where the line ends, and a beat never measures thousands of
    // characters. A word wider than 16 bits can hold is kept so rather than let the width
    // wrap to a small number.
    if (word.size() > kMeasuredChars) return kOverLong;
    const int w = measure_ ? measure_->Width(word) : 0;
    return static_cast<std::uint16_t>(std::clamp(w, 0, int(kOverLong)));
}

void LineComposer::Store(std::string_view word) {
    ++RingIndex;
    WordWidths[RingIndex] = WidthOf(word);
    WordRing.Set(RingIndex, word);
}

void LineComposer::ComposeLine(std::uint8_t line) {
    if (paragraphStart_) {
        paragraphStart_ = false;
        PrimeParagraph(line);
    }
    paragraphStart_ = false;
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
    // The letters of the run before each of those two words.
    std::int64_t runAtWord = 0, runAtStored = 0;

    auto storeCollected = [&](bool separated) {
        Store(w);
        storedStart = wordStart;
        skippedAtStored = skippedAtWord;
        runAtStored = runAtWord;
        const int t = x + SpaceWidth + WordWidths[RingIndex];
        if (t < LineWidth)
            x = t;
        else
            open = false;
        ++n;
        w.clear();
        carriedSeparated_ = separated;
    };

    // A line end ends the composed line when paragraph lines are on: a word it ends stays
    // on the line when it fits, and otherwise opens the next line alone (carriedBreak_).
    bool paragraphEnd = carriedBreak_;
    bool blank = false;
    carriedBreak_ = false;
    endedBlank_ = false;
    while (!paragraphEnd && open && ((c <= SimvolT && n <= WordsT) || n == 1)) {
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
        const std::int64_t runAt = runBefore_;
        CountRun(ch);
        if (ParagraphLines && isLineEnd(ch)) {
            if (w.empty()) {
                ++rec.LineSkipped;
                const int lf = TakeLineFeedAfter(ch);
                rec.LineSkipped += lf;
                // A line end with nothing on the line is a blank line: an empty line.
                blank = n == 1 && WordRing[first].empty();
            } else {
                storeCollected(true);
                ++c;
                const int lf = TakeLineFeedAfter(ch);
                if (open && c <= SimvolT && n <= WordsT) {
                    rec.LineSkipped += lf;
                } else {
                    // The word leaves the line (see below) and ends the next one.
                    carriedSkipped_ += lf;
                    carriedBreak_ = true;
                    break;
                }
            }
            paragraphEnd = true;
            break;
        }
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
                runAtWord = runAt;
                if (n == 1 && WordWidths[first] > LineWidth) {
                    // The line's first word is wider than the line: it is split below and
                    // the word after it is given back unread, so it is not collected (it
                    // may be thousands of letters).
                    ++RingIndex;
                    WordRing.Clear(RingIndex);
                    WordWidths[RingIndex] = 0;
                    storedStart = wordStart;
                    skippedAtStored = skippedAtWord;
                    runAtStored = runAtWord;
                    ++n;
                    open = false;
                    break;
                }
            }
            w.push_back(static_cast<char>(ch));
            ++c;
            // Every word ends at the cap, so a line holds a bounded number of characters
            // whatever the document; the next letter begins the next word.
            if (AtCap()) storeCollected(false);
        }
    }

    int shown = 0;
    if (paragraphEnd) {
        shown = WordRing[first].empty() ? n - 1 : n;
        if (n == 1 && shown == 1 && WordWidths[first] > LineWidth) {
            // The line's only word is wider than the line: it is split as any such word,
            // and the remainder ends the paragraph on the next line.
            ++RingIndex;
            WordRing.Clear(RingIndex);
            WordWidths[RingIndex] = 0;
            Split(rec, pos_, rec.LineSkipped, runBefore_, primed, firstSeparated);
            x = WordWidths[first];
            carriedBreak_ = true;
        } else {
            // Every word read stays on the line; the next line starts a paragraph.
            ++RingIndex;
            WordRing.Clear(RingIndex);
            WordWidths[RingIndex] = 0;
            carriedSeparated_ = false;
            rec.LineChars = c + (firstSeparated ? 1 : 0);
            rec.ReachesEnd = AtEnd();
            paragraphStart_ = true;
            endedBlank_ = blank;
        }
    } else if (endLine) {
        rec.ReachesEnd = true;
        shown = WordRing[first].empty() ? n - 1 : n;
        // An over-long word ends the document unsplit: it is placed by the width of what
        // is drawn of it, and counts as wider than the line.
        if (shown == 1 && WordRing[first].size() > kMeasuredChars) {
            const int drawn =
                measure_ ? measure_->Width(WordRing[first].substr(0, kMeasuredChars)) : 0;
            x = std::clamp(std::max(drawn, LineWidth + 1), 0, int(kOverLong));
        }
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
                runAtStored = runAtWord;
            }
        }
        shown = n - 1;
        const std::uint16_t only = RingIndex - 1;
        if (n == 2 && WordWidths[only] > LineWidth) {
            Split(rec, storedStart, skippedAtStored, runAtStored, primed, firstSeparated);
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
    while (!AtEnd()) {
        const unsigned char ch = Next();
        CountRun(ch);
        ++c;
        if (endsWord(ch)) {
            // The separator is counted but not shown.
            separated = true;
            if (ParagraphLines && isLineEnd(ch)) {
                carriedSkipped_ += TakeLineFeedAfter(ch);
                carriedBreak_ = true;
            }
            break;
        }
        w.push_back(static_cast<char>(ch));
        if (AtCap()) break;
    }
    Store(w);
    w.clear();
    carriedSeparated_ = separated;
}

void LineComposer::CountRun(unsigned char ch) {
    if (endsWord(ch))
        runBefore_ = 0;
    else if (runBefore_ <= kRunScan)
        ++runBefore_;
}

bool LineComposer::AtCap() const {
    if (runBefore_ == 0) return false;
    return runBefore_ <= kRunScan ? runBefore_ % kWordCap == 0 : pos_ % kWordCap == 0;
}

std::int64_t LineComposer::RunBefore(std::int64_t position) {
    if (position <= 0) return 0;
    // Most readings start after a separator: the character before tells, and the seek that
    // reads it leaves the reader at the position.
    if (endsWord(reader_.Seek(position - 1))) return 0;
    // Otherwise the look goes back in stretches, each eight times the one before.
    const std::int64_t limit = std::min(position, kRunScan + 1);
    std::int64_t scanned = 1, letters = -1;
    for (std::int64_t span = 64; scanned < limit && letters < 0; span *= 8) {
        const std::int64_t chunk = std::min(span, limit - scanned);
        const std::int64_t from = position - scanned - chunk;
        std::int64_t lastSeparator = -1;
        for (std::int64_t i = 0; i < chunk; ++i) {
            const unsigned char ch = i == 0 ? reader_.Seek(from) : reader_.NextChar();
            if (endsWord(ch)) lastSeparator = i;
        }
        if (lastSeparator >= 0) letters = scanned + (chunk - 1 - lastSeparator);
        scanned += chunk;
    }
    reader_.Seek(position - 1);
    if (letters >= 0) return letters;
    // Letters back to the document's start, or more than a restart looks for.
    return limit == position ? position : kRunScan + 1;
}

void LineComposer::Split(LineRecord& rec, std::int64_t givenBackStart, int skippedBeforeGivenBack,
                         std::int64_t runBeforeGivenBack, int primed, bool wideSeparated) {
    const std::uint16_t wide = RingIndex - 1;
    const std::string_view word = WordRing[wide];
    std::size_t k = FirstReaching(word.substr(0, std::min(word.size(), kMeasuredChars)),
                                  LineWidth - 3 * SpaceWidth);
    // Even a word whose empty prefix reaches the limit moves the reading on by a character.
    if (k == 0 && !word.empty()) k = 1;

    // The remainder stays where the word is, only its beginning is copied.
    std::string shown(word.substr(0, k));
    shown.push_back('-');
    WordRing.Slice(RingIndex, wide, k);
    WordRing.Set(wide, shown);
    WordWidths[wide] = WidthOf(shown);
    WordWidths[RingIndex] = WidthOf(WordRing[RingIndex]);

    // The word read after the wide one opens the next line again, after the remainder.
    pos_ = givenBackStart;
    runBefore_ = runBeforeGivenBack;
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

std::size_t LineComposer::FirstReaching(std::string_view word, int limit) const {
    // The first n whose prefix is at least `limit` wide, or the whole word when none is.
    // Widths grow with n and nearly in proportion, so the search aims at where the widths
    // measured so far put the limit, then looks at the neighbour on the other side of it:
    // a split costs three or four measures where halving takes ten. Aims that fail to close
    // in are followed by halving, so it is never much slower than halving.
    auto width = [&](std::size_t n) { return measure_ ? measure_->Width(word.substr(0, n)) : 0; };
    if (width(0) >= limit) return 0;
    // Bracket the answer: low is short of the limit, high reaches it. A measure that guesses
    // from its characters' own advances is mostly right, and a guess confirmed by the
    // beginning one shorter costs two measures.
    std::size_t low = 0, high = std::min<std::size_t>(word.size(), 16);
    int lowWidth = 0, highWidth = 0;
    const std::size_t guess = measure_ ? measure_->Guess(word, limit) : 0;
    if (guess > 0 && guess <= word.size()) {
        high = guess;
        highWidth = width(high);
        if (highWidth >= limit && high > 1) {
            const int shorter = width(high - 1);
            if (shorter < limit) return high;
            high -= 1;
            highWidth = shorter;
        }
    } else {
        highWidth = width(high);
    }
    // Each try aims just past where the limit should be; from the third on, a try goes at
    // least twice as far as the one before, so a word of very uneven widths is bracketed in
    // a few tries too.
    for (std::size_t step = 0, tries = 0; highWidth < limit && high < word.size(); ++tries) {
        const double perChar = std::max(1.0, double(highWidth) / double(high));
        const auto aim =
            static_cast<std::size_t>(std::ceil(double(limit - highWidth) / perChar)) + 1;
        step = std::max(aim, tries >= 2 ? 2 * step : 0);
        low = high;
        lowWidth = highWidth;
        high = std::min(word.size(), low + step);
        highWidth = width(high);
    }
    if (highWidth < limit) return high;
    enum class Next { Aim, Neighbour, Halve } next = Next::Aim;
    bool lastReached = true;
    while (high - low > 1) {
        std::size_t n = low + (high - low) / 2;
        if (next == Next::Aim) {
            const double share =
                double(limit - lowWidth) / double(std::max(1, highWidth - lowWidth));
            n = low + static_cast<std::size_t>(std::ceil(share * double(high - low)));
        } else if (next == Next::Neighbour) {
            n = lastReached ? high - 1 : low + 1;
        }
        n = std::clamp(n, low + 1, high - 1);
        const int w = width(n);
        lastReached = w >= limit;
        if (lastReached) {
            high = n;
            highWidth = w;
        } else {
            low = n;
            lowWidth = w;
        }
        next = next == Next::Aim         ? Next::Neighbour
               : next == Next::Neighbour ? Next::Halve
                                         : Next::Aim;
    }
    return high;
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
    const AdvanceTables* tables = nullptr;
    TBitmap* drawn = nullptr;
    if (Target && !Target->Empty()) {
        TCanvas& canvas = Target->Canvas();
        const int rows = TargetRows > 0 ? TargetRows : Target->Height();
        if (!(drawnFont_ == canvas.Font) || !qfont_) {
            drawnFont_ = canvas.Font;
            qfont_.emplace(canvas.Font.toQFont());
            ascent_ = QFontMetrics(*qfont_, canvas.image()).ascent();
            ownTables_.reset();
        }
        // Decorations are drawn per word by the text itself, and so are glyphs that Qt draws
        // as outlines rather than from its glyph cache (above 64 device pixels), which it
        // places otherwise in a run and clips otherwise.
        const qreal devicePixels = qfont_->pixelSize() * canvas.image()->devicePixelRatio();
        if (!drawnFont_.Underline() && !drawnFont_.StrikeOut() && devicePixels < kMaxRunPixels) {
            tables = measure_ ? measure_->Tables(drawnFont_) : nullptr;
            if (!tables) {
                if (!ownTables_) ownTables_ = std::make_unique<AdvanceTables>(*qfont_);
                tables = ownTables_.get();
            }
            // Straight into the target, kept inside the line's band as a line's own bitmap
            // kept it: one painter and one glyph run for the whole line.
            if (FillTarget) canvas.Rectangle(0, TargetTop, Target->Width(), TargetTop + rows);
            painter.emplace(canvas.image());
            painter->setClipRect(0, TargetTop, Target->Width(), rows);
            baseline = TargetTop + ascent_;
        } else {
            // A bitmap of the line, filled and copied into the band.
            lineBitmap_.SetDevicePixelRatio(Target->DevicePixelRatio());
            lineBitmap_.SetSize(Target->Width(), rows);
            TCanvas& line = lineBitmap_.Canvas();
            line.Pen = canvas.Pen;
            line.Brush = canvas.Brush;
            line.Rectangle(0, 0, lineBitmap_.Width(), lineBitmap_.Height());
            painter.emplace(line.image());
            drawn = &lineBitmap_;
            baseline = ascent_;
        }
        painter->setFont(*qfont_);
        painter->setPen(toQColor(canvas.Font.Color));
    }
    placed_.resize(static_cast<std::size_t>(shown));
    glyphs_.clear();
    positions_.clear();
    int at = left;
    for (int j = 0; j < shown; ++j) {
        const std::uint16_t slot = static_cast<std::uint16_t>(RingIndex - shown + j);
        PlacedWord& placed = placed_[static_cast<std::size_t>(j)];
        placed.Left = at;
        placed.Text.assign(WordRing[slot]);
        WordRing.Clear(slot);
        if (painter) {
            // No line shows more than kMeasuredChars characters of one word. Words the
            // tables place join the line's glyph run; the others are shaped and drawn alone.
            const std::string_view text =
                std::string_view(placed.Text)
                    .substr(0, std::min(placed.Text.size(), kMeasuredChars));
            if (!tables || !tables->Place(text, at, baseline, glyphs_, positions_))
                painter->drawText(at, baseline, cp1251::toQString(text));
        }
        // Gap j + 1 of the line; the last `widened` gaps are one pixel wider.
        at += WordWidths[slot] + spacing + (j + 1 > gaps - widened ? 1 : 0);
    }
    if (painter && !glyphs_.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(tables->RawFont());
        run.setGlyphIndexes(glyphs_);
        run.setPositions(positions_);
        painter->drawGlyphRun(QPointF(0, 0), run);
    }
    if (drawn) {
        painter.reset();
        Target->Canvas().Draw(0, TargetTop, *drawn);
    }
}

void LineComposer::PrimeComposer(std::int64_t position) {
    pos_ = position;
    primeAdvance_ = 0;
    carriedSkipped_ = 0;
    const std::int64_t run = RunBefore(position);
    runBefore_ = run;
    paragraphStart_ = false;
    carriedBreak_ = false;
    const int width = LineWidth;
    LineWidth = 1;
    ComposeLine(0);
    LineWidth = width;
    AfterPrime(position, run, 0);
}

void LineComposer::ResetWordRing() {
    WordRing.Clear(RingIndex);
    WordWidths[RingIndex] = 0;
    RingIndex = 0;
    WordWidths[0] = 0;
    carriedSeparated_ = false;
    primeAdvance_ = 0;
    carriedSkipped_ = 0;
    runBefore_ = 0;
    paragraphStart_ = false;
    carriedBreak_ = false;
    endedBlank_ = false;
}

LineComposer::State LineComposer::Save() const {
    State state;
    state.position = pos_;
    state.ringIndex = RingIndex;
    state.carried.assign(WordRing[RingIndex]);
    state.carriedWidth = WordWidths[RingIndex];
    state.carriedSeparated = carriedSeparated_;
    state.primeAdvance = primeAdvance_;
    state.carriedSkipped = carriedSkipped_;
    state.runBefore = runBefore_;
    state.paragraphStart = paragraphStart_;
    state.carriedBreak = carriedBreak_;
    return state;
}

void LineComposer::Restore(const State& state) {
    // Every slot but the carried one is empty.
    WordRing.Clear(RingIndex);
    WordWidths[RingIndex] = 0;
    RingIndex = state.ringIndex;
    WordRing.Set(RingIndex, state.carried);
    WordWidths[RingIndex] = state.carriedWidth;
    carriedSeparated_ = state.carriedSeparated;
    primeAdvance_ = state.primeAdvance;
    carriedSkipped_ = state.carriedSkipped;
    runBefore_ = state.runBefore;
    paragraphStart_ = state.paragraphStart;
    carriedBreak_ = state.carriedBreak;
    endedBlank_ = false;
    pos_ = state.position;
    if (pos_ == 0)
        reader_.Rewind();
    else
        reader_.Seek(pos_ - 1);
}
