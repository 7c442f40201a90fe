/*
 * Widths come first from advance tables, built lazily on the first query that needs them; a string
 * they cannot answer is shaped through the font metrics and its width kept. Const queries fill
 * both caches. SetFont replaces the metrics and empties the caches together, because widths hold
 * for one font only.
 */
#include "display/TextMeasure.h"

#include "platform/Cp1251.h"

#include <QImage>
#include <functional>

namespace {

// Bitmaps are measured at 96 dpi; a font given in pixels measures the same on any device.
const QImage& measuringDevice() {
    static const QImage device(1, 1, QImage::Format_RGB32);
    return device;
}

} // namespace

FontMeasure::FontMeasure(const TFont& font) {
    SetFont(font);
}

void FontMeasure::SetFont(const TFont& font) {
    font_ = font;
    metrics_.emplace(font.toQFont(), &measuringDevice());
    tables_.reset();
    shaped_.fill(Shaped{});
}

const AdvanceTables* FontMeasure::Tables(const TFont& font) const {
    TFont same = font;
    // Equality would otherwise reject the same font in another colour.
    same.Color = font_.Color;
    if (!(same == font_)) return nullptr;
    if (!tables_) tables_ = std::make_unique<AdvanceTables>(font_.toQFont());
    return tables_.get();
}

int FontMeasure::Width(std::string_view cp1251) const {
    if (!tables_) tables_ = std::make_unique<AdvanceTables>(font_.toQFont());
    if (const auto width = tables_->Width(cp1251)) return *width;
    // Words whose hashes share a remainder modulo 256 evict each other, so the stored word is
    // compared too.
    Shaped& kept = shaped_[std::hash<std::string_view>{}(cp1251) % kShapedKept];
    // A negative width marks an unused slot, whose empty word would otherwise match an empty
    // string.
    if (kept.width < 0 || kept.word != cp1251) {
        kept.word.assign(cp1251);
        kept.width = metrics_->horizontalAdvance(cp1251::toQString(cp1251));
    }
    return kept.width;
}

std::size_t FontMeasure::Guess(std::string_view word, int limit) const {
    if (!tables_) tables_ = std::make_unique<AdvanceTables>(font_.toQFont());
    return tables_->Guess(word, limit);
}

int FontMeasure::Height() const {
    return metrics_->height();
}
