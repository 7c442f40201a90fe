#pragma once

#include "display/AdvanceTables.h"
#include "platform/TFont.h"

#include <QFontMetrics>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// How wide a Windows-1251 string is and how high one line of text is, in pixels. The
// composer and the geometry measure through it, so layouts can be checked exactly with a
// fixed-width measure while the program measures in the reading font.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual int Width(std::string_view cp1251) const = 0;
    // The height of one text line.
    virtual int Height() const = 0;
    // The advance tables of `font` when this measure has them (a drawing font's colour does
    // not matter), so that a line is drawn from the tables it was measured with.
    virtual const AdvanceTables* Tables(const TFont& /*font*/) const { return nullptr; }
    // A guess, without shaping, of the shortest beginning of `word` at least `limit` wide
    // (its length; the whole word when none is), or 0 when the measure cannot guess. Only
    // where a search starts depends on it, never what it finds.
    virtual std::size_t Guess(std::string_view /*word*/, int /*limit*/) const { return 0; }
};

// Measures in a font, as its text is drawn on a bitmap's canvas: from the font's advance
// tables, built on the first measuring after a font change, and by shaping the words the
// tables cannot answer. The last shaped words are remembered: a split measures many
// beginnings of one word, and a document of one repeated character that shaping must
// measure (a ligature, a control character) gives the same words line after line.
class FontMeasure : public TextMeasure {
public:
    explicit FontMeasure(const TFont& font = TFont());
    void SetFont(const TFont& font);
    const TFont& Font() const { return font_; }

    int Width(std::string_view cp1251) const override;
    int Height() const override;
    const AdvanceTables* Tables(const TFont& font) const override;
    std::size_t Guess(std::string_view word, int limit) const override;

private:
    struct Shaped {
        std::string word;
        int width = -1;
    };
    static constexpr std::size_t kShapedKept = 256;

    TFont font_;
    std::optional<QFontMetrics> metrics_;
    mutable std::unique_ptr<AdvanceTables> tables_;
    mutable std::array<Shaped, kShapedKept> shaped_;
};

// Every character is charWidth pixels wide and a line is height pixels high.
class FixedWidthMeasure : public TextMeasure {
public:
    explicit FixedWidthMeasure(int charWidth = 10, int height = 20)
        : charWidth_(charWidth), height_(height) {}
    int Width(std::string_view cp1251) const override {
        return static_cast<int>(cp1251.size()) * charWidth_;
    }
    int Height() const override { return height_; }

private:
    int charWidth_, height_;
};
