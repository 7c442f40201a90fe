#pragma once

#include <QFont>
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
// shapes them.
class AdvanceTables {
public:
    explicit AdvanceTables(const QFont& font);
    ~AdvanceTables();

    // The width in pixels, or nothing when the word must be shaped.
    std::optional<int> Width(std::string_view cp1251) const;

private:
    enum Script : std::uint8_t { Common = 0, Latin = 1, Cyrillic = 2, Shaped = 3 };
    // For each pair (first * 256 + second): the first's advance before the second minus its
    // advance at a word's end, or kNoPair when a word holding the pair must be shaped.
    struct PairTable;
    static constexpr std::int16_t kNoPair = INT16_MIN;

    PairTable& Pairs(Script script) const;
    void MeasureRow(PairTable& table, Script script, unsigned char first) const;

    QFont font_;
    std::array<std::int32_t, 256> last_{};
    std::array<Script, 256> script_{};
    mutable std::array<std::unique_ptr<PairTable>, 3> pairs_;
};
