#pragma once

#include "display/TextMeasure.h"
#include "display/WordSlots.h"
#include "platform/TBitmap.h"
#include "platform/TColor.h"
#include "source/Riedfilecharunit.h"

#include <QFont>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What one composed line covers of the document.
struct LineRecord {
    int LineWords = 0;   // words shown on the line
    int LineChars = 0;   // from its first word's first character to the separator that ended
                         // its last word
    int LineSkipped = 0; // separators read for it that ended no word (a second space in a
                         // row, the line feed of CR LF)
    // The line was ended by the end of the document: passing it takes the reading position
    // to the end of the document.
    bool ReachesEnd = false;

    int Advance() const { return LineChars + LineSkipped; }
};

// A word as drawn on the last composed line.
struct PlacedWord {
    int Left = 0;
    std::string Text;
};

enum Alignment { AlignJustify = 0, AlignCentre = 1, AlignLeft = 2, AlignRight = 3 };

// Turns the document, read character by character, into screen lines: each ComposeLine takes
// words until the line is full by pixel width or a word or character limit is reached,
// draws them aligned into the line bitmap and records what the line covers. The document's
// own line breaks do not break screen lines: a space, tab, carriage return or line feed ends
// a word. A run of letters longer than kWordCap is cut into words of kWordCap letters counted
// from the run's own start, with no letter dropped, so a reading started again in the middle
// of such a run (after a split line) cuts it where reading on did; in a run longer than
// kRunScan the cuts from there on fall where the document position is a multiple of
// kWordCap, so a restart never looks further back than kRunScan. The word that overflows a line is
// read before the line is drawn and opens the next one, so words live in a ring of 65536 slots with
// a 16-bit index, held in one character buffer.
//
// The composer counts the characters it reads itself, from the position PrimeComposer is
// given, because the reader wraps to the start after the last character of some documents;
// it never asks the reader for a character past TextLength.
//
// A line's advance (LineChars + LineSkipped) is the exact distance from its first word to
// the next line's first word; the first line after PrimeComposer also covers the separators
// the priming read before the first word, so the advances of a reading from any position
// add up to the document's end.
class LineComposer {
public:
    static constexpr int kRingSize = 65536;
    static constexpr int kWordCap = 9000;
    // How far back a reading started in a run of letters looks for the run's start; a whole
    // number of caps.
    static constexpr std::int64_t kRunScan = 64 * kWordCap;
    // No line shows more of one word than this; a longer word is not measured and counts as
    // wider than any line (kOverLong), so it is split.
    static constexpr std::size_t kMeasuredChars = 512;
    static constexpr std::uint16_t kOverLong = 65535;

    LineComposer(TRiedFileChar& reader, const TextMeasure* measure);

    // Inputs, set by the owner before composing.
    int WordsT = 1000;  // at most this many words per line
    int SimvolT = 1000; // at most this many characters per line
    int LineWidth = 1;  // usable pixel width of a line
    int LineLeft = 0;   // left edge of a line in the line bitmap
    int SpaceWidth = 0; // pixel width of one space
    int Ravnen_Status = AlignJustify;
    // Paragraph lines: a line end in the document (CR LF, LF or CR) also ends the composed
    // line, and a blank line makes an empty one. Positions, words and advances are the
    // same as without; only where lines end differs.
    bool ParagraphLines = false;
    std::int64_t TextLength = 0;
    // The picture a composed line is drawn into, in the band of rows from TargetTop, TargetRows
    // high (the whole picture when 0), with the picture's canvas font and colours; nothing
    // is drawn when null. Drawing leaves the rest of the picture as it is; the band is
    // filled with the background first unless FillTarget is false (it was filled already).
    TBitmap* Target = nullptr;
    int TargetTop = 0;
    int TargetRows = 0;
    bool FillTarget = true;
    void SetMeasure(const TextMeasure* measure) { measure_ = measure; }

    // Composes one line into record `line`, reading on from the current position.
    void ComposeLine(std::uint8_t line);
    // Reads just the first word at `position`, where the reader stands (and the separators
    // before it), and leaves it as the carried word.
    void PrimeComposer(std::int64_t position);
    // Empties the ring: every slot is empty afterwards.
    void ResetWordRing();

    // Where composing stands between two lines: the carried word and what is owed to the
    // next line, and the position of the next character read.
    struct State {
        std::int64_t position = 0;
        std::uint16_t ringIndex = 0;
        std::string carried;
        std::uint16_t carriedWidth = 0;
        bool carriedSeparated = false;
        int primeAdvance = 0;
        int carriedSkipped = 0;
        std::int64_t runBefore = 0;
        bool paragraphStart = false;
        bool carriedBreak = false;
    };
    State Save() const;
    // Composing goes on from `state` as if nothing had been composed since it was saved: the
    // reader is put back there too.
    void Restore(const State& state);

    std::array<LineRecord, 256> LineRecords{};
    WordSlots WordRing{kRingSize};
    std::vector<std::uint16_t> WordWidths;
    std::uint16_t RingIndex = 0;

    // The words of the last composed line as drawn.
    const std::vector<PlacedWord>& LastLine() const { return placed_; }
    // Index of the next character the composer reads.
    std::int64_t Position() const { return pos_; }

private:
    // The document ends at TextLength, or earlier when the file was shortened while read.
    bool AtEnd() const { return pos_ >= TextLength || pos_ >= reader_.CharCount(); }
    unsigned char Next();
    std::uint16_t WidthOf(std::string_view word) const;
    void Store(std::string_view word);
    std::size_t FirstReaching(std::string_view word, int limit) const;
    void Split(LineRecord& rec, std::int64_t givenBackStart, int skippedBeforeGivenBack,
               std::int64_t runBeforeGivenBack, int primed, bool wideSeparated);
    void FinishWord(int& c);
    // Takes a character just read into the count of letters before the position.
    void CountRun(unsigned char ch);
    // The letter at the position would begin a word because the run's cap ends the one
    // before it.
    bool AtCap() const;
    // Letters right before `position` back to a separator or the document's start, as
    // runBefore_ counts them; the reader is left standing at `position`.
    std::int64_t RunBefore(std::int64_t position);
    // Reads the line feed of CR LF after ch (1), or gives back what follows a bare CR (0).
    int TakeLineFeedAfter(unsigned char ch);
    // Reads a paragraph's first word as PrimeComposer does, into record `line`.
    void PrimeParagraph(std::uint8_t line);
    // After a priming read from position (with `run` letters of a run before it) into
    // record `line`: what the next line is owed, or, when the priming met a blank line,
    // back to position.
    void AfterPrime(std::int64_t position, std::int64_t run, std::uint8_t line);
    void Draw(int shown, int measured);

    TRiedFileChar& reader_;
    const TextMeasure* measure_;
    std::int64_t pos_ = 0;
    // The separator after the carried word was read and counted by the line that stored it
    // (false for the empty slot and for a word the end of the document or the cap ended).
    bool carriedSeparated_ = false;
    // What the priming read before the first word, owed to the next composed line.
    int primeAdvance_ = 0;
    // Separators skipped between a split word and the word given back to the reader, owed to
    // the line the remainder opens.
    int carriedSkipped_ = 0;
    // Letters of the run the position stands in that lie before it, kRunScan + 1 standing
    // for any number beyond kRunScan.
    std::int64_t runBefore_ = 0;
    // Paragraph lines: the last line ended its paragraph, so the carried slot is empty and
    // the next line reads its first word first; the carried word ends its paragraph (the
    // next line shows it alone); the line just composed was a blank line.
    bool paragraphStart_ = false;
    bool carriedBreak_ = false;
    bool endedBlank_ = false;
    std::vector<PlacedWord> placed_;
    // The drawing font, kept while the canvas font stays the same.
    TFont drawnFont_;
    std::optional<QFont> qfont_;
    int ascent_ = 0;
    // A line drawn the way glyph runs cannot draw it exactly.
    TBitmap lineBitmap_;
    // The drawing font's tables when the measure has none for it.
    std::unique_ptr<AdvanceTables> ownTables_;
    QList<quint32> glyphs_;
    QList<QPointF> positions_;
    std::string word_;
};
