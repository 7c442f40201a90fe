#include "comprehension/Sentences.h"

#include "comprehension/Letters.h"
#include "platform/Cp1251.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <string>

namespace comprehension {

namespace {

constexpr unsigned char EnDash = 0x96, EmDash = 0x97, Ellipsis = 0x85;
constexpr unsigned char OpenGuillemet = 0xAB, CloseGuillemet = 0xBB;
constexpr unsigned char LowQuote = 0x84, LeftQuote = 0x93, RightQuote = 0x94;

bool IsDashOrQuote(unsigned char c) {
    return c == '-' || c == EnDash || c == EmDash || c == '"' || c == '\'' || c == OpenGuillemet ||
           c == CloseGuillemet || c == LowQuote || c == LeftQuote || c == RightQuote || c == '(' ||
           c == ')';
}

// Abbreviations, in small letters and without their point, that are followed by what they
// belong to and so never end a sentence. «д.», «п.», «др.» («и т. д.», «и т. п.», «и др.»)
// are not among them: before a capital letter they do end one.
bool IsAbbreviation(std::string_view lowered) {
    static const std::array<std::string, 31> words = [] {
        const char* utf8[] = {"т",     "е",   "г",    "гг",  "им",   "ул",   "пл",  "пер",
                              "просп", "см",  "ср",   "стр", "проф", "акад", "доц", "св",
                              "тов",   "ген", "напр", "р",   "с",    "пос",  "дер", "обл",
                              "ст",    "кн",  "гр",   "рис", "изд",  "оз",   "ок"};
        std::array<std::string, 31> out;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = cp1251::fromQString(QString::fromUtf8(utf8[i]));
        return out;
    }();
    return std::find(words.begin(), words.end(), lowered) != words.end();
}

// Whether the finder's break at b (text[b] is the next sentence's first character, or a space
// before it) is one of the cases above that continues the sentence instead.
bool Continues(std::string_view text, const QString& seen, std::size_t b) {
    // A line end the finder was shown breaks for good.
    std::size_t p = b;
    while (p > 0 && IsSpace(static_cast<unsigned char>(text[p - 1]))) {
        if (seen[static_cast<qsizetype>(p - 1)] == u'\n') return false;
        --p;
    }
    if (p == 0) return false;
    std::size_t q = b;
    while (q < text.size() && (IsSpace(static_cast<unsigned char>(text[q])) ||
                               IsDashOrQuote(static_cast<unsigned char>(text[q])))) {
        if (q < text.size() && seen[static_cast<qsizetype>(q)] == u'\n') return false;
        ++q;
    }
    if (q == text.size()) return false;
    if (IsLower(static_cast<unsigned char>(text[q]))) return true;

    // Before a capital letter: only a point after an initial or an abbreviation continues.
    const auto last = static_cast<unsigned char>(text[p - 1]);
    if (last != '.') return false;
    std::size_t w = p - 1;
    while (w > 0 && IsLetter(static_cast<unsigned char>(text[w - 1])))
        --w;
    const std::string_view word = text.substr(w, p - 1 - w);
    if (word.empty()) return false;
    if (w > 0 && text[w - 1] == '.') return false; // an ellipsis or "...", not a word's point
    if (word.size() == 1 && IsUpper(static_cast<unsigned char>(word[0]))) return true;
    return IsAbbreviation(Lowered(word));
}

// A line at least this long that runs on into the next one without a blank line between
// is a wrapped line of a paragraph; a shorter one is a heading or a paragraph of its own.
constexpr std::size_t WrappedLineBytes = 50;

// What the finder is shown: the text in Unicode, one character per byte, with the ellipsis
// character as a point (the rules end no sentence at it) and the line ends of wrapped lines
// as spaces.
QString ForFinder(std::string_view text) {
    QString seen(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* out = seen.data();
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out[i] = c == Ellipsis ? QChar(u'.') : QChar(cp1251::toUnicode(c));
    }
    std::size_t lineStart = 0; // where the line holding i began
    for (std::size_t i = 0; i < n;) {
        if (!IsSpace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        std::size_t lastLineEnd = n;
        int lineEnds = 0;
        while (j < n && IsSpace(static_cast<unsigned char>(text[j]))) {
            if (text[j] == '\n') {
                ++lineEnds;
                lastLineEnd = j;
            }
            ++j;
        }
        if (lineEnds > 0) {
            const bool longLine = i - lineStart >= WrappedLineBytes;
            const bool indented = text[j - 1] == ' ' || text[j - 1] == '\t';
            const bool wrapped = lineEnds == 1 && j < n && !indented &&
                                 !IsDashOrQuote(static_cast<unsigned char>(text[j])) &&
                                 (longLine || IsLower(static_cast<unsigned char>(text[j])));
            for (std::size_t k = i; k < j; ++k)
                if (text[k] == '\r' || (wrapped && text[k] == '\n')) out[k] = QChar(u' ');
            lineStart = lastLineEnd + 1;
        }
        for (std::size_t k = i; k < j; ++k)
            if (text[k] == '\f' || text[k] == '\v') out[k] = QChar(u'\n');
        i = j;
    }
    return seen;
}

// The finder keeps a dash or an opening quote that stands after a sentence's end with that
// sentence («…сказал он. — Пора.»); the cut is moved back before it, to the sentence it opens.
std::size_t OpeningBack(std::string_view text, std::size_t start, std::size_t at) {
    std::size_t cut = at;
    for (;;) {
        std::size_t p = cut;
        while (p > start && IsSpace(static_cast<unsigned char>(text[p - 1])))
            --p;
        if (p == start) return cut;
        const auto c = static_cast<unsigned char>(text[p - 1]);
        const bool opening =
            c == '-' || c == EnDash || c == EmDash || c == OpenGuillemet || c == LowQuote;
        if (!opening || p - 1 == start || !IsSpace(static_cast<unsigned char>(text[p - 2])))
            return cut;
        cut = p - 1;
    }
}

} // namespace

std::vector<Span> FindSentences(std::string_view text) {
    std::vector<Span> spans;
    if (text.empty()) return spans;
    const QString seen = ForFinder(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, seen);
    std::size_t start = 0;
    auto add = [&](std::size_t from, std::size_t to) {
        while (from < to && IsSpace(static_cast<unsigned char>(text[from])))
            ++from;
        while (to > from && IsSpace(static_cast<unsigned char>(text[to - 1])))
            --to;
        if (from < to) spans.push_back(Span{from, to});
    };
    for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary()) {
        const auto at = static_cast<std::size_t>(b);
        if (at >= text.size()) break;
        if (Continues(text, seen, at)) continue;
        const std::size_t cut = OpeningBack(text, start, at);
        add(start, cut);
        start = cut;
    }
    add(start, text.size());
    return spans;
}

int CountWords(std::string_view text) {
    int count = 0;
    ForEachWord(text, [&](Word) { ++count; });
    return count;
}

} // namespace comprehension
