#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

// The widths of Windows-1251 words in one font, summed from tables instead of shaping each
// word: every character's advance at a word's end and, for each pair of characters, the
// advance of the first as it stands before the second (kerning included), in 1/64 pixel,
// the unit shaping adds in. A sum is rounded as shaping rounds its sum, so a width is the
// one shaping gives. Kerning applies only within one script run, as shaping does it, so a
// pair is kept per script the run of a word can have (Latin, Cyrillic, neither). A pair's
// table is measured from one shaped row per first character the first time a word needs it.
// Words the tables cannot answer exactly (a ligature pair, a character shaping treats by
// context such as a soft hyphen, a glyph from another font) give no width: the caller
// shapes them. The same tables place a word's glyphs for drawing, at the pen positions
// shaping gives them, so a line is drawn as one glyph run without shaping its words again.
class AdvanceTables {
public:
    explicit AdvanceTables(const QFont& font);
    ~AdvanceTables();

    // The width in pixels, or nothing when the word must be shaped.
    std::optional<int> Width(std::string_view cp1251) const;
    // Appends the glyphs of the word, its pen starting at (x, baseline), to a run in
    // RawFont(); false, with nothing appended, when the word must be shaped to be drawn (as
    // to be measured, or when a character's glyph comes from another font).
    bool Place(std::string_view cp1251, int x, int baseline, QList<quint32>& glyphs,
               QList<QPointF>& positions) const;
    // The length of the shortest beginning of the word whose characters' own advances add up
    // to at least `limit` pixels (the whole word when none does): a close guess of where
    // shaping's widths reach it, for words the tables cannot measure.
    std::size_t Guess(std::string_view cp1251, int limit) const;
    // The font the placed glyphs are drawn in.
    const QRawFont& RawFont() const { return raw_; }

private:
    enum Script : std::uint8_t { Common = 0, Latin = 1, Cyrillic = 2, Shaped = 3 };
    // For each pair (first * 256 + second): the first's advance before the second minus its
    // advance at a word's end, or kNoPair when a word holding the pair must be shaped.
    struct PairTable;
    static constexpr std::int16_t kNoPair = INT16_MIN;

    PairTable& Pairs(Script script) const;
    void MeasureRow(PairTable& table, Script script, unsigned char first) const;

    // Runs `visit(character, pen)` for each character of the word with its pen position in
    // 1/64 pixel from the word's start; false when the word must be shaped.
    template <typename Visit>
    bool Walk(std::string_view cp1251, std::int32_t& sum, Visit visit) const;

    QFont font_;
    QRawFont raw_;
    std::array<quint32, 256> glyph_{}; // 0: the font has no glyph for the character
    std::array<std::int32_t, 256> last_{};
    std::array<std::int32_t, 256> alone_{}; // every character's advance shaped alone
    std::array<Script, 256> script_{};
    mutable std::array<std::unique_ptr<PairTable>, 3> pairs_;
};
