/*
 * Reads and edits INI text while keeping untouched lines as they were, and ties that text to a
 * file. IniDocument::parse cuts the text into lines, classify finds their names and values, and
 * lines are grouped into blocks that start at a header. Lookups go from the folded section name to
 * its blocks, then to a key index built on demand. IniFile reaches its document through a FileView
 * taken at first use, edits it with change() and lets finishWrite decide whether to commit at
 * once. Its methods turn exceptions into defaults, empty lists or false.
 */
#include "store/IniFile.h"

#include "platform/FloatText.h"
#include "platform/NoCase.h"
#include "platform/Trim.h"
#include "store/AtomicFile.h"
#include "store/FileView.h"

#include <string_view>
#include <unordered_set>

namespace store {
namespace {

std::string_view trim(std::string_view s) {
    return platform::trimWhite(s);
}

bool hasBreak(std::string_view s) {
    // The explicit length 3 keeps the NUL in the search set; as a plain C string the literal would
    // end before it.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Refuses what would read back as something else: section "a]b" would come back as "a", and key
// "a=b" as key "a". The break test takes the untrimmed strings, so a break at the very end is
// refused as well. A value may contain '=', because lines are split at the first one.
bool acceptable(const std::string& section, const std::string& key, const std::string& value) {
    std::string_view sec = trim(section), k = trim(key);
    if (sec.empty() || k.empty()) return false;
    if (hasBreak(section) || hasBreak(key) || hasBreak(value)) return false;
    if (sec.find(']') != std::string_view::npos) return false;
    if (k.find('=') != std::string_view::npos || k.front() == '[' || k.front() == ';') return false;
    return true;
}

bool endsWithCr(std::string_view raw) {
    return !raw.empty() && raw.back() == '\r';
}

} // namespace

// Names and values are kept as offsets into raw, not as views: lines are moved into vectors, and a
// short string's characters move with the object, which would leave a view dangling.
IniDocument::Line IniDocument::classify(std::string raw, bool firstLine) {
    Line line;
    line.raw = std::move(raw);
    const std::string_view all = line.raw;
    std::string_view view = all;
    // The byte order mark is skipped for recognition alone and stays in raw, so it is written
    // back. Left in view, it would hide a '[' at the start of the first line.
    if (firstLine && view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
    const std::string_view t = trim(view);
    const auto offset = [&](std::string_view part) {
        return static_cast<std::uint32_t>(part.data() - all.data());
    };
    if (t.empty()) return line;
    if (t.front() == '[') {
        const size_t close = t.find(']');
        if (close == std::string_view::npos) {
            line.kind = Kind::BrokenHeader;
            return line;
        }
        line.kind = Kind::Header;
        // For "[ Font ]" the bracket closes at 7, the inner part is " Font ", and the name gets
        // position 2 and length 4. Text after the bracket is ignored but kept in raw.
        const std::string_view name = trim(t.substr(1, close - 1));
        // An empty view need not point into raw, so no offset is computed from it.
        line.namePos = name.empty() ? 0 : offset(name);
        line.nameLen = static_cast<std::uint32_t>(name.size());
        return line;
    }
    if (t.front() == ';') {
        line.kind = Kind::Comment;
        return line;
    }
    // The first '=' splits the line: "Size = 18" gives the name at 0 with length 4 and the value
    // at 7 with length 2, while "a=b=c" has the value "b=c". With no '=' or nothing before it, the
    // line is kept as Other.
    const size_t eq = t.find('=');
    const std::string_view name =
        eq == std::string_view::npos ? std::string_view() : trim(t.substr(0, eq));
    if (name.empty()) {
        line.kind = Kind::Other;
        return line;
    }
    const std::string_view value = trim(t.substr(eq + 1));
    line.kind = Kind::Key;
    line.namePos = offset(name);
    line.nameLen = static_cast<std::uint32_t>(name.size());
    line.valuePos = value.empty() ? 0 : offset(value);
    line.valueLen = static_cast<std::uint32_t>(value.size());
    return line;
}

// Built at the first search of the block and cached in a mutable member. emplace leaves an
// existing entry alone, so the first of several equal keys wins. The index holds line numbers, so
// code that inserts or erases lines must reset firstKey.
const std::unordered_map<std::string, size_t>& IniDocument::keyIndex(size_t b) const {
    const Block& block = blocks_[b];
    if (!block.firstKey) {
        block.firstKey.emplace();
        if (block.readable)
            for (size_t i = 1; i < block.lines.size(); ++i)
                if (block.lines[i].kind == Kind::Key)
                    block.firstKey->emplace(platform::foldName(block.lines[i].name()), i);
    }
    return *block.firstKey;
}

// Splits at '\n' and leaves a '\r' in the line. For "[A]\nk=1" the first line ends at 3; the
// second has no break, ends at the text size 7, and start becomes 8, which stops the loop.
IniDocument IniDocument::parse(const std::string& text) {
    IniDocument doc;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        Line line = classify(text.substr(start, end - start), start == 0);
        // The first line alone decides which line ending added lines get; an empty text gives
        // plain '\n'.
        if (start == 0) doc.crlf_ = endsWithCr(line.raw);
        start = end + 1;
        if (line.kind == Kind::Header || line.kind == Kind::BrokenHeader) {
            Block block;
            block.readable = line.kind == Kind::Header;
            // The name is registered before the line is moved away, and blocks_.size() is the
            // index this block is about to get. A broken header gets no entry, which makes its
            // keys unreachable while its lines are still written back.
            if (block.readable)
                doc.sectionBlocks_[platform::foldName(line.name())].push_back(doc.blocks_.size());
            block.lines.push_back(std::move(line));
            doc.blocks_.push_back(std::move(block));
            continue;
        }
        if (doc.blocks_.empty()) doc.blocks_.push_back(Block{}); // the lines before any header
        doc.blocks_.back().lines.push_back(std::move(line));
    }
    return doc;
}

// Adds a '\n' after each line, so a text that ended without a break gains one. The first pass just
// sums the sizes to reserve the output once.
std::string IniDocument::serialize() const {
    size_t size = 0;
    for (const Block& block : blocks_)
        for (const Line& line : block.lines)
            size += line.raw.size() + 1;
    std::string out;
    out.reserve(size);
    for (const Block& block : blocks_) {
        for (const Line& line : block.lines) {
            out += line.raw;
            out += '\n';
        }
    }
    return out;
}

// A section may appear several times; its blocks are searched in file order until one has the key.
// The returned pointer goes stale once lines or blocks are added or removed.
const IniDocument::Line* IniDocument::findKey(const std::string& section, const std::string& key,
                                              size_t* blockIndex, size_t* lineIndex) const {
    auto it = sectionBlocks_.find(platform::foldName(trim(section)));
    if (it == sectionBlocks_.end()) return nullptr;
    const std::string folded = platform::foldName(trim(key));
    for (size_t b : it->second) {
        const auto& index = keyIndex(b);
        auto found = index.find(folded);
        if (found == index.end()) continue;
        if (blockIndex) *blockIndex = b;
        if (lineIndex) *lineIndex = found->second;
        return &blocks_[b].lines[found->second];
    }
    return nullptr;
}

std::optional<std::string> IniDocument::value(const std::string& section,
                                              const std::string& key) const {
    if (const Line* line = findKey(section, key, nullptr, nullptr))
        return std::string(line->value());
    return std::nullopt;
}

// Duplicates are found by folded name but listed in their first spelling: "[Font]" followed by
// "[FONT]" gives "Font". The readable test also guards lines[0], which is no header in a leading
// block.
std::vector<std::string> IniDocument::sections() const {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const Block& block : blocks_)
        if (block.readable && seen.insert(platform::foldName(block.lines[0].name())).second)
            names.emplace_back(block.lines[0].name());
    return names;
}

// Walks the lines instead of the key index, because the hash map does not keep file order.
std::vector<std::string> IniDocument::keys(const std::string& section) const {
    std::vector<std::string> names;
    auto it = sectionBlocks_.find(platform::foldName(trim(section)));
    if (it == sectionBlocks_.end()) return names;
    std::unordered_set<std::string> seen;
    for (size_t b : it->second)
        for (const Line& line : blocks_[b].lines)
            if (line.kind == Kind::Key && seen.insert(platform::foldName(line.name())).second)
                names.emplace_back(line.name());
    return names;
}

// Stricter than setValue, which accepts " x" but stores "x"; here such a value is refused because
// it would not read back unchanged.
bool IniDocument::storable(const std::string& section, const std::string& key,
                           const std::string& value) {
    return acceptable(section, key, value) && trim(value) == value;
}

bool IniDocument::setValue(const std::string& section, const std::string& key,
                           const std::string& value) {
    if (!acceptable(section, key, value)) return false;
    const std::string sec(trim(section)), k(trim(key)), v(trim(value));
    const std::string eol = crlf_ ? "\r" : "";

    size_t b = 0, i = 0;
    if (findKey(sec, k, &b, &i)) {
        Line& line = blocks_[b].lines[i];
        // The key keeps the spelling and '\r' it has in the file, but spaces around '=' go:
        // setting "Size" to 20 turns "size = 18" into "size=20". Name and line number stay the
        // same, so the key index remains valid.
        line = classify(std::string(line.name()) + "=" + v + (endsWithCr(line.raw) ? "\r" : ""),
                        false);
        return true;
    }

    Line added = classify(k + "=" + v + eol, false);
    auto it = sectionBlocks_.find(platform::foldName(sec));
    if (it != sectionBlocks_.end()) {
        // After the last non-blank line of the section's first block.
        const size_t first = it->second.front();
        Block& block = blocks_[first];
        // Starts at the header, so a section without content gets the key right below it. With a
        // header, "a=1" and a blank line, after is 1 and the key goes in at 2, leaving the blank
        // line as the separator.
        size_t after = 0;
        for (size_t n = 1; n < block.lines.size(); ++n)
            if (block.lines[n].kind != Kind::Blank) after = n;
        block.lines.insert(block.lines.begin() + static_cast<std::ptrdiff_t>(after + 1),
                           std::move(added));
        block.firstKey.reset();
        return true;
    }
    // A text that ends without a line break gets one before the new section.
    Block block;
    block.readable = true;
    block.lines.push_back(classify("[" + sec + "]" + eol, blocks_.empty()));
    block.lines.push_back(std::move(added));
    // The index is taken before the block is appended, as in parse.
    sectionBlocks_[platform::foldName(sec)].push_back(blocks_.size());
    blocks_.push_back(std::move(block));
    return true;
}

// Removes duplicates in all blocks of the section; a single one left behind would become the key's
// value at the next lookup.
bool IniDocument::deleteKey(const std::string& section, const std::string& key) {
    auto it = sectionBlocks_.find(platform::foldName(trim(section)));
    if (it == sectionBlocks_.end()) return false;
    const std::string folded = platform::foldName(trim(key));
    bool any = false;
    for (size_t b : it->second) {
        // The index skips blocks without the key, so their lines are not scanned or folded again.
        if (!keyIndex(b).count(folded)) continue;
        Block& block = blocks_[b];
        std::erase_if(block.lines, [&](const Line& line) {
            return line.kind == Kind::Key && platform::foldName(line.name()) == folded;
        });
        block.firstKey.reset();
        any = true;
    }
    return any;
}

namespace initext {

// The functions in this namespace parse the whole text on each call; for several lookups one
// IniDocument is cheaper.
std::optional<std::string> lookup(const std::string& text, const std::string& section,
                                  const std::string& key) {
    return IniDocument::parse(text).value(section, key);
}

std::vector<std::string> sections(const std::string& text) {
    return IniDocument::parse(text).sections();
}

std::vector<std::string> keys(const std::string& text, const std::string& section) {
    return IniDocument::parse(text).keys(section);
}

bool setValue(std::string& text, const std::string& section, const std::string& key,
              const std::string& value) {
    IniDocument doc = IniDocument::parse(text);
    if (!doc.setValue(section, key, value)) return false;
    text = doc.serialize();
    return true;
}

// The text is left as it was when the key is absent, and the answer is then false, unlike
// IniFile::DeleteKey.
bool deleteKey(std::string& text, const std::string& section, const std::string& key) {
    IniDocument doc = IniDocument::parse(text);
    if (!doc.deleteKey(section, key)) return false;
    text = doc.serialize();
    return true;
}

} // namespace initext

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
        // Lets 2147483648 through because "-2147483648" is valid; without the minus sign the check
        // after the loop refuses it. Stopping here also keeps a long row of digits from
        // overflowing the 64-bit value.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

IniFile::IniFile(std::string fileName, Commit commit)
    : fileName_(std::move(fileName)), commit_(commit) {}

IniFile::~IniFile() = default;

// The constructor opens nothing; the first use acquires the view, which this object then holds on
// to. Callers stay inside a try block, since this may throw. Mode 0600 means read and write for
// the owner alone.
FileView<IniDocument>& IniFile::view() const {
    if (!view_) {
        EditOptions options;
        options.newFileMode = 0600;
        view_ = FileView<IniDocument>::acquire(fileName_, options, false);
    }
    return *view_;
}

// Uses view_ directly, so it must follow a call of view(), as it does when the argument is
// computed first. Under Commit::AtEnd or an open batch, true means the change was accepted, not
// that it is on disk.
bool IniFile::finishWrite(bool changed) {
    if (!changed) return false;
    if (commit_ == Commit::EachWrite && !fileviews::batchOpen()) return view_->commit();
    return true;
}

bool IniFile::FileExists() const {
    try {
        return view().exists();
    } catch (...) {
        return false;
    }
}

// A failure to read looks the same as a missing key, so the typed readers built on this fall back
// to their defaults.
std::optional<std::string> IniFile::Value(const std::string& section,
                                          const std::string& key) const {
    try {
        return view().document().value(section, key);
    } catch (...) {
        return std::nullopt;
    }
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
    return Value(section, key).has_value();
}

std::vector<std::string> IniFile::ReadSections() const {
    try {
        return view().document().sections();
    } catch (...) {
        return {};
    }
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
    try {
        return view().document().keys(section);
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

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
    auto value = Value(section, key);
    if (!value) return def;
    return platform::TextToFloat(*value).value_or(def);
}

bool IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    try {
        return finishWrite(view().change(
            [section, key, value](IniDocument& doc) { return doc.setValue(section, key, value); }));
    } catch (...) {
        return false;
    }
}

bool IniFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) {
    return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    // Digits, because ReadBool goes through ReadInteger; a word such as "true" would read back as
    // the default.
    return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    return WriteString(section, key, platform::FloatToText(value));
}

bool IniFile::DeleteKey(const std::string& section, const std::string& key) {
    try {
        // An absent key must be answered here: passed on, deleteKey would report no change and
        // finishWrite would turn that into false.
        if (!view().document().value(section, key)) return true;
        return finishWrite(view().change(
            [section, key](IniDocument& doc) { return doc.deleteKey(section, key); }));
    } catch (...) {
        return false;
    }
}

// Goes through finishWrite like any other write, so under Commit::AtEnd or a batch the commit is
// left for later.
bool IniFile::RemoveFile() {
    try {
        return finishWrite(view().removeFile());
    } catch (...) {
        return false;
    }
}

// Calls commit() directly, without asking commit_ or an open batch, unlike the writes above.
bool IniFile::Flush() {
    try {
        return view().commit();
    } catch (...) {
        return false;
    }
}

} // namespace store
