/*
 * Reads and edits INI text as a list of classified lines, with a file class on top. Text is split
 * into views, each line is classified, and lookups and edits walk the key lines of one section.
 * Edits rebuild the whole text from the raw lines, which keeps untouched lines as they were.
 * Readers load the file on each call and fall back to a default, while writers run the same text
 * operations inside editFileLocked, so they work on the text read under the lock.
 */
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/FloatText.h"
#include "platform/NoCase.h"
#include "platform/Trim.h"

#include <string_view>

namespace platform {
namespace {

std::string_view trim(std::string_view s) {
    return trimWhite(s);
}

enum class Kind { Blank, Header, BrokenHeader, Comment, Key, Other };

// The views point into the text that was split, so that text must outlive the line and stay
// unmodified while it is used.
struct Line {
    Kind kind = Kind::Blank;
    std::string_view name; // section of a header, key of a key line
    std::string_view value;
};

// Order matters: '[' and ';' are tested before '=', so "[a=b]" is a header and ";a=b" a comment.
// Text after ']' is ignored, and the first '=' splits a key line: "a = b=c" gives key "a" and
// value "b=c". A line with no name before '=' is Other.
Line classify(std::string_view raw, bool firstLine) {
    // A UTF-8 byte order mark would otherwise hide a header on the first line. Only the parsed
    // view loses it; the raw line keeps it for rewriting.
    if (firstLine && raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);
    std::string_view t = trim(raw);
    if (t.empty()) return {};
    if (t.front() == '[') {
        size_t close = t.find(']');
        if (close == std::string_view::npos) return {Kind::BrokenHeader, {}, {}};
        return {Kind::Header, trim(t.substr(1, close - 1)), {}};
    }
    if (t.front() == ';') return {Kind::Comment, {}, {}};
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return {Kind::Other, {}, {}};
    std::string_view name = trim(t.substr(0, eq));
    if (name.empty()) return {Kind::Other, {}, {}};
    return {Kind::Key, name, trim(t.substr(eq + 1))};
}

struct Lines {
    std::vector<std::string_view> raw;
    std::vector<Line> parsed;
};

// raw and parsed share indices. Lines end at '\n', and a '\r' stays in raw so that a rewrite
// reproduces it. A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines.
Lines splitLines(const std::string& text) {
    Lines lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view raw(text.data() + start, end - start);
        lines.raw.push_back(raw);
        lines.parsed.push_back(classify(raw, start == 0));
        start = end + 1;
    }
    return lines;
}

// Calls visit(index, line) for every key line of the section, in file order, until it
// returns true.
template <typename Visit>
void forEachKeyIn(const Lines& lines, std::string_view section, Visit visit) {
    // Set again at each header, so a section that appears in several blocks is visited in all of
    // them, and keys before the first header belong to no section.
    bool inside = false;
    for (size_t i = 0; i < lines.parsed.size(); ++i) {
        const Line& line = lines.parsed[i];
        if (line.kind == Kind::Header)
            inside = sameName(line.name, section);
        else if (line.kind == Kind::BrokenHeader)
            inside = false;
        else if (inside && line.kind == Kind::Key && visit(i, line))
            return;
    }
}

bool hasBreak(std::string_view s) {
    // The explicit length 3 keeps the NUL in the set; a plain literal would end there.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Refuses names that classify would read back differently, such as a key "a=b", which would return
// as key "a". Breaks are looked for in the untrimmed strings, so one at either end is refused too.
bool acceptable(const std::string& section, const std::string& key, const std::string& value) {
    std::string_view sec = trim(section), k = trim(key);
    if (sec.empty() || k.empty()) return false;
    if (hasBreak(section) || hasBreak(key) || hasBreak(value)) return false;
    if (sec.find(']') != std::string_view::npos) return false;
    if (k.find('=') != std::string_view::npos || k.front() == '[' || k.front() == ';') return false;
    return true;
}

// Each line gets a '\n', including a last one that had none, so callers can append after the
// result.
std::string join(const Lines& lines, const std::vector<std::string>& replaced,
                 const std::vector<bool>& isReplaced) {
    std::string out;
    for (size_t i = 0; i < lines.raw.size(); ++i) {
        if (isReplaced[i])
            out += replaced[i];
        else
            out.append(lines.raw[i]);
        out += '\n';
    }
    return out;
}

} // namespace

namespace initext {

// The first match wins, even across repeated blocks of the section. "k=" yields an empty string,
// which differs from a missing key.
std::optional<std::string> lookup(const std::string& text, const std::string& section,
                                  const std::string& key) {
    Lines lines = splitLines(text);
    std::optional<std::string> found;
    forEachKeyIn(lines, trim(section), [&](size_t, const Line& line) {
        if (!sameName(line.name, trim(key))) return false;
        found = std::string(line.value);
        return true;
    });
    return found;
}

std::vector<std::string> sections(const std::string& text) {
    std::vector<std::string> names;
    for (const Line& line : splitLines(text).parsed) {
        if (line.kind != Kind::Header) continue;
        bool known = false;
        for (const auto& n : names)
            known = known || sameName(n, line.name);
        if (!known) names.emplace_back(line.name);
    }
    return names;
}

std::vector<std::string> keys(const std::string& text, const std::string& section) {
    std::vector<std::string> names;
    Lines lines = splitLines(text);
    forEachKeyIn(lines, trim(section), [&](size_t, const Line& line) {
        bool known = false;
        for (const auto& n : names)
            known = known || sameName(n, line.name);
        if (!known) names.emplace_back(line.name);
        return false;
    });
    return names;
}

// Tries three places in turn: the key's existing line, the end of the section's first block, then
// a new section at the end. The line views borrow from text, so text is assigned only once the new
// contents are complete.
bool setValue(std::string& text, const std::string& section, const std::string& key,
              const std::string& value) {
    if (!acceptable(section, key, value)) return false;
    const std::string_view sec = trim(section), k = trim(key), v = trim(value);
    Lines lines = splitLines(text);
    // The first line decides the line ending for whatever is added; an empty file gets plain '\n'.
    const std::string eol =
        (!lines.raw.empty() && !lines.raw[0].empty() && lines.raw[0].back() == '\r') ? "\r" : "";

    std::optional<size_t> existing;
    forEachKeyIn(lines, sec, [&](size_t i, const Line& line) {
        if (!sameName(line.name, k)) return false;
        existing = i;
        return true;
    });
    std::vector<std::string> replaced(lines.raw.size());
    std::vector<bool> isReplaced(lines.raw.size(), false);
    if (existing) {
        const std::string_view raw = lines.raw[*existing];
        const bool cr = !raw.empty() && raw.back() == '\r';
        // Keeps the file's spelling of the key and the line's own '\r', but drops spacing: " Key =
        // 1" set to 2 becomes "Key=2".
        replaced[*existing] =
            std::string(lines.parsed[*existing].name) + "=" + std::string(v) + (cr ? "\r" : "");
        isReplaced[*existing] = true;
        text = join(lines, replaced, isReplaced);
        return true;
    }

    const std::string newLine = std::string(k) + "=" + std::string(v) + eol;
    for (size_t h = 0; h < lines.parsed.size(); ++h) {
        if (lines.parsed[h].kind != Kind::Header || !sameName(lines.parsed[h].name, sec)) continue;
        // After the last non-blank line of the section's first block.
        size_t after = h;
        // For "[A]", "x=1", "", "[B]" this stops at "[B]" with after = 1, so the new key lands
        // under "x=1" and the blank line still separates the sections. With no such line, after
        // stays at the header.
        for (size_t i = h + 1; i < lines.parsed.size(); ++i) {
            Kind kind = lines.parsed[i].kind;
            if (kind == Kind::Header || kind == Kind::BrokenHeader) break;
            if (kind != Kind::Blank) after = i;
        }
        // Two lines go into one slot, so no index shifts; join supplies the last '\n'.
        replaced[after] = std::string(lines.raw[after]) + "\n" + newLine;
        isReplaced[after] = true;
        text = join(lines, replaced, isReplaced);
        return true;
    }
    // Nothing is replaced here, but join ends an unfinished last line, so the new header starts on
    // its own line.
    text = join(lines, replaced, isReplaced);
    text += "[" + std::string(sec) + "]" + eol + "\n" + newLine + "\n";
    return true;
}

// Duplicates must go as well, or lookup would find the next one after the first was removed.
bool deleteKey(std::string& text, const std::string& section, const std::string& key) {
    Lines lines = splitLines(text);
    std::vector<bool> drop(lines.raw.size(), false);
    bool any = false;
    forEachKeyIn(lines, trim(section), [&](size_t i, const Line& line) {
        if (sameName(line.name, trim(key))) drop[i] = any = true;
        return false;
    });
    if (!any) return false;
    std::string out;
    for (size_t i = 0; i < lines.raw.size(); ++i) {
        if (drop[i]) continue;
        out.append(lines.raw[i]);
        out += '\n';
    }
    text = std::move(out);
    return true;
}

} // namespace initext

// Accepts one optional sign and digits only; "", "-" and "12x" give nothing.
std::optional<std::int32_t> ParseInt32(const std::string& text) {
    std::string_view t = trim(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Stopping here keeps the 64-bit value from overflowing on long input. The limit is one
        // above the positive maximum so that "-2147483648" passes; the check after the sign
        // rejects "2147483648".
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

bool IniFile::FileExists() const {
    return fileExists(fileName_);
}

// A missing or unreadable file reads as empty text, so lookups in it find nothing and defaults
// apply.
std::string IniFile::text() const {
    return readFileBytes(fileName_).value_or(std::string());
}

std::optional<std::string> IniFile::Value(const std::string& section,
                                          const std::string& key) const {
    try {
        return initext::lookup(text(), section, key);
    } catch (...) {
        return std::nullopt;
    }
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
    return Value(section, key).has_value();
}

std::vector<std::string> IniFile::ReadSections() const {
    try {
        return initext::sections(text());
    } catch (...) {
        return {};
    }
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
    try {
        return initext::keys(text(), section);
    } catch (...) {
        return {};
    }
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
    return Value(section, key).value_or(def);
}

std::int32_t IniFile::ReadInteger(const std::string& section, const std::string& key,
                                  std::int32_t def) const {
    auto value = Value(section, key);
    if (!value) return def;
    return ParseInt32(*value).value_or(def);
}

// The default travels as 1 or 0, so "true", which is no integer, returns def, while "-5" returns
// true.
bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
    auto value = Value(section, key);
    if (!value) return def;
    return TextToFloat(*value).value_or(def);
}

bool IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    // Carries a refusal by setValue out of the callback, since the result of editFileLocked does
    // not tell it apart from a plain Keep.
    bool accepted = false;
    bool written = editFileLocked(fileName_, [&](std::string& text, bool) {
        accepted = initext::setValue(text, section, key, value);
        return accepted ? FileEdit::Write : FileEdit::Keep;
    });
    return written && accepted;
}

bool IniFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) {
    return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    return WriteString(section, key, FloatToText(value));
}

bool IniFile::DeleteKey(const std::string& section, const std::string& key) {
    // With no file the key is already gone, so no lock is taken. The file may still vanish before
    // the lock is held, hence the second test inside.
    if (!FileExists()) return true;
    return editFileLocked(fileName_, [&](std::string& text, bool existed) {
        if (!existed) return FileEdit::Keep;
        return initext::deleteKey(text, section, key) ? FileEdit::Write : FileEdit::Keep;
    });
}

} // namespace platform
