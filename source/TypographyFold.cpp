#include "source/TypographyFold.h"

#include "platform/Cp1251.h"

#include <array>

namespace typography {

namespace {

constexpr unsigned char NoBreakSpace = 0xA0;
constexpr unsigned char Hyphen = '-';
constexpr unsigned char SoftHyphen = 0xAD;

struct Range {
    char32_t first;
    char32_t last;
    unsigned char to;
};

// The folds, by range of code points (docs/typography.md lists them for readers).
constexpr Range Folds[] = {
    // Spaces of typography.
    {0x2000, 0x200A, NoBreakSpace}, // en quad .. hair space (thin, figure, punctuation...)
    {0x202F, 0x202F, NoBreakSpace}, // narrow no-break space
    {0x205F, 0x205F, NoBreakSpace}, // medium mathematical space
    {0x3000, 0x3000, NoBreakSpace}, // ideographic space
    // Hyphens and minus.
    {0x2010, 0x2011, Hyphen}, // hyphen, non-breaking hyphen
    {0x2043, 0x2043, Hyphen}, // hyphen bullet
    {0x2212, 0x2212, Hyphen}, // minus sign
    {0xFE63, 0xFE63, Hyphen}, // small hyphen-minus
    {0xFF0D, 0xFF0D, Hyphen}, // fullwidth hyphen-minus
    // Invisible marks.
    {0x0300, 0x036F, SoftHyphen},   // combining diacritical marks (the stress mark U+0301)
    {0x0483, 0x0489, SoftHyphen},   // combining Cyrillic marks
    {0x1AB0, 0x1AFF, SoftHyphen},   // combining diacritical marks extended
    {0x1DC0, 0x1DFF, SoftHyphen},   // combining diacritical marks supplement
    {0x200B, 0x200F, SoftHyphen},   // zero-width space, joiners, direction marks
    {0x202A, 0x202E, SoftHyphen},   // direction embeddings and overrides
    {0x2060, 0x2064, SoftHyphen},   // word joiner, invisible operators
    {0x2066, 0x206F, SoftHyphen},   // direction isolates, deprecated format characters
    {0x20D0, 0x20FF, SoftHyphen},   // combining marks for symbols
    {0xFE00, 0xFE0F, SoftHyphen},   // variation selectors
    {0xFE20, 0xFE2F, SoftHyphen},   // combining half marks
    {0xFEFF, 0xFEFF, SoftHyphen},   // zero-width no-break space
    {0xE0100, 0xE01EF, SoftHyphen}, // variation selectors supplement
};

struct FoldedTable {
    std::array<unsigned char, 0x10000> bytes{};
    FoldedTable() {
        const unsigned char* own = cp1251::fromUnicodeTable();
        for (char32_t u = 0; u < 0x10000; ++u)
            bytes[u] = own[u];
        for (const Range& range : Folds)
            for (char32_t u = range.first; u <= range.last && u < 0x10000; ++u)
                if (bytes[u] == '?') bytes[u] = range.to;
    }
};

const FoldedTable& Table() {
    static const FoldedTable table;
    return table;
}

} // namespace

unsigned char Fold(char32_t cp) {
    for (const Range& range : Folds)
        if (cp >= range.first && cp <= range.last) return range.to;
    return 0;
}

unsigned char ToCp1251(char32_t cp) {
    if (cp < 0x10000) return Table().bytes[cp];
    const unsigned char folded = Fold(cp);
    return folded ? folded : '?';
}

const unsigned char* FoldedCp1251Table() {
    return Table().bytes.data();
}

std::string ToCp1251(const QString& text) {
    const unsigned char* table = FoldedCp1251Table();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text)
        out.push_back(static_cast<char>(table[c.unicode()]));
    return out;
}

} // namespace typography
