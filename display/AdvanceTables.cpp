#include "display/AdvanceTables.h"

#include "platform/Cp1251.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QTextLayout>
#include <cmath>
#include <vector>

struct AdvanceTables::PairTable {
    std::array<std::int16_t, 65536> delta{};
    std::array<bool, 256> measured{};
};

namespace {

// Measured as the words are: on a 96 dpi bitmap, where a font given in pixels measures the
// same as on any device.
const QImage& measuringDevice() {
    static const QImage device(1, 1, QImage::Format_RGB32);
    return device;
}

std::int32_t toSixtyFourths(qreal pixels) {
    return static_cast<std::int32_t>(std::lround(pixels * 64));
}

struct ShapedRow {
    std::vector<std::int32_t> xs; // pen positions in 1/64 pixel
    QList<quint32> glyphs;
};

// The pen positions and glyphs of `text` shaped in one line, one per character, or nothing
// when shaping gave another number of glyphs (a ligature, a decomposed letter) or more than
// one run (a glyph from another font).
std::optional<ShapedRow> shapeRow(const QString& text, const QFont& font) {
    QTextLayout layout(text, font, &measuringDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) return std::nullopt;
    line.setLineWidth(1e6);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1) return std::nullopt;
    const QList<QPointF> positions = runs.front().positions();
    if (positions.size() != text.size()) return std::nullopt;
    ShapedRow row;
    row.glyphs = runs.front().glyphIndexes();
    row.xs.reserve(static_cast<std::size_t>(positions.size()));
    for (const QPointF& p : positions)
        row.xs.push_back(toSixtyFourths(p.x()));
    return row;
}

} // namespace

AdvanceTables::AdvanceTables(const QFont& font)
    : font_(font, &measuringDevice()), raw_(QRawFont::fromFont(font_)) {
    const QFontMetricsF metrics(font_, &measuringDevice());
    for (int byte = 0; byte < 256; ++byte) {
        const QChar ch(cp1251::toUnicode(static_cast<unsigned char>(byte)));
        alone_[byte] = toSixtyFourths(metrics.horizontalAdvance(QString(ch)));
        switch (ch.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            // Shaping treats these by their neighbours or not at all.
            script_[byte] = Shaped;
            continue;
        default:
            break;
        }
        switch (ch.script()) {
        case QChar::Script_Common:
            script_[byte] = Common;
            break;
        case QChar::Script_Latin:
            script_[byte] = Latin;
            break;
        case QChar::Script_Cyrillic:
            script_[byte] = Cyrillic;
            break;
        default:
            script_[byte] = Shaped;
            continue;
        }
        last_[byte] = alone_[byte];
        const QList<quint32> glyphs = raw_.glyphIndexesForString(QString(ch));
        if (glyphs.size() == 1) glyph_[byte] = glyphs.front();
    }
}

AdvanceTables::~AdvanceTables() = default;

AdvanceTables::PairTable& AdvanceTables::Pairs(Script script) const {
    auto& table = pairs_[script];
    if (!table) table = std::make_unique<PairTable>();
    return *table;
}

void AdvanceTables::MeasureRow(PairTable& table, Script script, unsigned char first) const {
    table.measured[first] = true;
    std::int16_t* row = table.delta.data() + first * 256;
    std::fill(row, row + 256, kNoPair);
    if (script_[first] != Common && script_[first] != script) return;
    // A letter of the run's script first, so that characters of neither script take it as
    // they do in a word of that script.
    QString prefix;
    if (script == Latin) prefix = QChar(u'n');
    if (script == Cyrillic) prefix = QChar(u'\u043D');
    const QChar a(cp1251::toUnicode(first));
    // A pair whose shaping chose other glyphs than the characters' own (a contextual form) is
    // left to shaping, so that placed glyphs are the ones shaping draws.
    auto store = [&](int second, const ShapedRow& shaped, std::size_t at) {
        if (shaped.glyphs[qsizetype(at)] != glyph_[first] ||
            shaped.glyphs[qsizetype(at + 1)] != glyph_[second])
            return;
        const std::int32_t delta = shaped.xs[at + 1] - shaped.xs[at] - last_[first];
        if (delta > INT16_MIN && delta <= INT16_MAX) row[second] = static_cast<std::int16_t>(delta);
    };

    // One row "a b0 a b1 a b2 ..." shaped at once; the first's advance before each second
    // is the distance between their pen positions.
    std::vector<int> seconds;
    QString text = prefix;
    for (int b = 0; b < 256; ++b) {
        if (script_[b] != Common && script_[b] != script) continue;
        seconds.push_back(b);
        text += a;
        text += QChar(cp1251::toUnicode(static_cast<unsigned char>(b)));
    }
    const qsizetype start = prefix.size();
    if (const auto shaped = shapeRow(text, font_)) {
        for (std::size_t k = 0; k < seconds.size(); ++k)
            store(seconds[k], *shaped, static_cast<std::size_t>(start) + 2 * k);
        return;
    }
    // Some pair of the row does not shape glyph for character (a ligature, a glyph from
    // another font): take the pairs one by one and
    // leave those to shaping.
    for (const int b : seconds) {
        const QString pair = prefix + a + QChar(cp1251::toUnicode(static_cast<unsigned char>(b)));
        if (const auto shaped = shapeRow(pair, font_))
            store(b, *shaped, static_cast<std::size_t>(start));
    }
}

template <typename Visit>
bool AdvanceTables::Walk(std::string_view cp1251, std::int32_t& sum, Visit visit) const {
    // Characters of neither script at the start of a word take the script of the first
    // letter that has one, and later ones the script of the letter before them.
    Script run = Common;
    for (const char ch : cp1251) {
        const Script s = script_[static_cast<unsigned char>(ch)];
        if (s == Shaped) return false;
        if (s != Common) {
            run = s;
            break;
        }
    }
    sum = 0;
    Script previousRun = Shaped;
    unsigned previous = 0;
    for (const char ch : cp1251) {
        const unsigned c = static_cast<unsigned char>(ch);
        const Script s = script_[c];
        if (s == Shaped) return false;
        if (s != Common) run = s;
        if (run == previousRun) {
            PairTable& table = Pairs(run);
            if (!table.measured[previous])
                MeasureRow(table, run, static_cast<unsigned char>(previous));
            const std::int16_t delta = table.delta[previous * 256 + c];
            if (delta == kNoPair) return false;
            sum += delta;
        }
        if (!visit(c, sum)) return false;
        sum += last_[c];
        previousRun = run;
        previous = c;
    }
    return true;
}

std::optional<int> AdvanceTables::Width(std::string_view cp1251) const {
    std::int32_t sum = 0;
    if (!Walk(cp1251, sum, [](unsigned, std::int32_t) { return true; })) return std::nullopt;
    // Shaping rounds its sum of 1/64 pixels half up.
    return (sum + 32) >> 6;
}

bool AdvanceTables::Place(std::string_view cp1251, int x, int baseline, QList<quint32>& glyphs,
                          QList<QPointF>& positions) const {
    const qsizetype kept = glyphs.size();
    std::int32_t sum = 0;
    const bool placed = Walk(cp1251, sum, [&](unsigned c, std::int32_t pen) {
        if (glyph_[c] == 0) return false;
        glyphs.push_back(glyph_[c]);
        // Exact in binary: shaping's pen positions are whole 1/64 pixels from the word's start.
        positions.push_back(QPointF(x + pen / 64.0, baseline));
        return true;
    });
    if (!placed) {
        glyphs.resize(kept);
        positions.resize(kept);
    }
    return placed;
}

std::size_t AdvanceTables::Guess(std::string_view cp1251, int limit) const {
    const std::int64_t reach = std::int64_t{limit} * 64 - 32;
    std::int64_t sum = 0;
    for (std::size_t n = 0; n < cp1251.size(); ++n) {
        sum += alone_[static_cast<unsigned char>(cp1251[n])];
        if (sum >= reach) return n + 1;
    }
    return cp1251.size();
}
