/*
 * Implements a registry-like store in a text file of .reg syntax. RegistryDocument::parse turns
 * the text into blocks, one for each key, holding typed values plus the raw lines it could not
 * read; serialize writes both back, so foreign text outlives a rewrite. Lookups compare names
 * folded, through maps from folded name to position, which are rebuilt after a removal. Registry
 * acquires a FileView on its first access, reads and changes that document in memory, and commits
 * at once or later according to its Commit mode and any open batch. Exceptions during lookups and
 * changes become false or an empty result.
 */
#include "store/Registry.h"

#include "platform/NoCase.h"
#include "platform/Trim.h"
#include "store/AtomicFile.h"
#include "store/FileView.h"

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

namespace store {
namespace {

constexpr std::string_view kVersionLine = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

std::string_view trim(std::string_view s) {
    return platform::trimWhite(s);
}

// Bytes from 0x80 up do not count as control characters, so UTF-8 text stays readable in the file;
// the unsigned parameter keeps such bytes from turning negative and passing c < 0x20.
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && platform::sameName(s.substr(0, prefix.size()), prefix);
}

// Returns views into path, which has to outlive them. Empty levels are reported as they occur:
// "\a\" gives "", "a" and "", while an empty path gives no level at all.
std::vector<std::string_view> levelsOf(std::string_view path) {
    std::vector<std::string_view> levels;
    size_t start = 0;
    while (start <= path.size() && !path.empty()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        levels.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return levels;
}

// Folded paths: true when path lies below key (key empty: the root, above everything).
bool isBelow(std::string_view path, std::string_view key) {
    if (key.empty()) return !path.empty();
    // The separator test keeps software\tarvik2 from counting as below software\tarvik, and the
    // length test makes that index valid; a key is not below itself.
    return path.size() > key.size() && path.substr(0, key.size()) == key &&
           path[key.size()] == '\\';
}

// Quoted .reg text starting at s[pos] == '"'; pos ends after the closing quote.
std::optional<std::string> readQuoted(std::string_view s, size_t& pos) {
    // Without a closing quote the result is nullopt and pos stays where it was.
    std::string out;
    for (size_t i = pos + 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            pos = i + 1;
            return out;
        }
        if (c != '\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        char e = s[++i];
        switch (e) {
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x':
            // Two hex digits are needed: \x1b gives byte 27, while \x1 followed by a quote falls
            // through and stays as written.
            if (i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
                out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
                i += 2;
                break;
            }
            [[fallthrough]];
        default: // not an escape of ours: the backslash is text
            out += '\\';
            out += e;
        }
    }
    return std::nullopt;
}

// Inverse of readQuoted. Line ends have to be escaped because parse splits the text into lines
// before it looks at quotes.
std::string quotedText(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (isControl(u)) {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string hexList(std::string_view bytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char u = static_cast<unsigned char>(bytes[i]);
        if (i) out += ',';
        out += hex[u >> 4];
        out += hex[u & 15];
    }
    return out;
}

// Accepts what hexList writes and looser hand-made lists: blanks around a byte and single digits
// pass, so "1, ff" gives bytes 1 and 255. An empty list is a valid value of no bytes; an empty
// token, as after a trailing comma, fails the whole list.
std::optional<std::string> parseHexList(std::string_view s) {
    std::string bytes;
    s = trim(s);
    if (s.empty()) return bytes;
    size_t start = 0;
    for (;;) {
        size_t comma = s.find(',', start);
        std::string_view token = trim(s.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (token.empty() || token.size() > 2) return std::nullopt;
        int value = 0;
        for (char c : token) {
            int d = hexDigit(c);
            if (d < 0) return std::nullopt;
            value = value * 16 + d;
        }
        bytes += static_cast<char>(value);
        if (comma == std::string_view::npos) return bytes;
        start = comma + 1;
    }
}

std::optional<std::uint32_t> parseHexNumber(std::string_view s) {
    s = trim(s);
    // Eight digits are the limit, which keeps the result within 32 bits; 00000010 gives 16.
    if (s.empty() || s.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : s) {
        int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return value;
}

// A line that continues a hex list: only hex digits, commas and blanks, maybe a final '\'.
bool isHexContinuation(std::string_view line) {
    std::string_view t = trim(line);
    if (t.empty()) return false;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (hexDigit(c) >= 0 || c == ',' || c == ' ' || c == '\t') continue;
        // A backslash counts only at the end, where it announces one more line. A quoted name or a
        // [header] fails on its first character, so a list broken off after a backslash does not
        // swallow the next entry.
        if (c == '\\' && i + 1 == t.size()) continue;
        return false;
    }
    return true;
}

// Expects trimmed data and leaves the name empty for parseValueLine to fill. Nullopt makes parse
// keep the line as raw text.
std::optional<RegValue> parseValueData(std::string_view data) {
    RegValue value;
    if (!data.empty() && data.front() == '"') {
        size_t pos = 0;
        auto text = readQuoted(data, pos);
        if (!text || !trim(data.substr(pos)).empty()) return std::nullopt;
        value.type = REG_SZ;
        value.data = std::move(*text);
        return value;
    }
    if (startsWithNoCase(data, "dword:")) {
        auto number = parseHexNumber(data.substr(6));
        if (!number) return std::nullopt;
        return RegValue::Dword({}, *number);
    }
    std::string_view list;
    if (startsWithNoCase(data, "hex:")) {
        value.type = REG_BINARY;
        list = data.substr(4);
    } else if (startsWithNoCase(data, "hex(")) {
        size_t close = data.find("):");
        if (close == std::string_view::npos) return std::nullopt;
        auto type = parseHexNumber(data.substr(4, close - 4));
        if (!type) return std::nullopt;
        // The type in the brackets is taken as given, known here or not, so formatValue can write
        // such a value back with its number.
        value.type = *type;
        list = data.substr(close + 2);
    } else {
        return std::nullopt;
    }
    auto bytes = parseHexList(list);
    if (!bytes) return std::nullopt;
    value.data = std::move(*bytes);
    return value;
}

std::optional<RegValue> parseValueLine(std::string_view line) {
    std::string_view t = trim(line);
    std::string name;
    size_t pos = 0;
    // @ stands for the key's unnamed value; its name is empty, and formatValue turns an empty name
    // back into @.
    if (!t.empty() && t.front() == '@') {
        pos = 1;
    } else if (!t.empty() && t.front() == '"') {
        auto text = readQuoted(t, pos);
        if (!text) return std::nullopt;
        name = std::move(*text);
    } else {
        return std::nullopt;
    }
    std::string_view rest = trim(t.substr(pos));
    if (rest.empty() || rest.front() != '=') return std::nullopt;
    auto value = parseValueData(trim(rest.substr(1)));
    if (!value) return std::nullopt;
    value->name = std::move(name);
    return value;
}

std::string formatValue(const RegValue& value) {
    std::string line = value.name.empty() ? std::string("@") : quotedText(value.name);
    line += '=';
    if (value.type == REG_SZ) {
        line += quotedText(value.data);
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        static const char* hex = "0123456789abcdef";
        // The size test above guarantees that asDword has a result to dereference; a REG_DWORD of
        // another length goes out in the hex(type) form below.
        std::uint32_t v = *value.asDword();
        line += "dword:";
        for (int shift = 28; shift >= 0; shift -= 4)
            line += hex[(v >> shift) & 15];
    } else if (value.type == REG_BINARY) {
        line += "hex:" + hexList(value.data);
    } else {
        static const char* hex = "0123456789abcdef";
        std::string type;
        std::uint32_t t = value.type;
        // Runs at least once, so type 0 is written as hex(0). Digits come lowest first and are put
        // in front: 0x1a gives "1a".
        do {
            type.insert(type.begin(), hex[t & 15]);
            t >>= 4;
        } while (t);
        line += "hex(" + type + "):" + hexList(value.data);
    }
    return line;
}

bool isVersionLine(std::string_view line) {
    std::string_view t = trim(line);
    return t == kVersionLine || t == "REGEDIT4";
}

} // namespace

RegValue RegValue::String(std::string name, std::string text) {
    return {std::move(name), REG_SZ, std::move(text)};
}

// Lowest byte first whatever the machine's own byte order: 0x12345678 is stored as 78 56 34 12,
// and asDword reads from the last byte down.
RegValue RegValue::Dword(std::string name, std::uint32_t value) {
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>((value >> (8 * i)) & 0xff);
    return {std::move(name), REG_DWORD, std::move(data)};
}

RegValue RegValue::Binary(std::string name, std::string bytes) {
    return {std::move(name), REG_BINARY, std::move(bytes)};
}

// Eight bytes of the bit pattern, lowest first: 1.0 is 00 00 00 00 00 00 f0 3f. Nothing marks them
// as a double, so asDouble takes any REG_BINARY of eight bytes for one.
RegValue RegValue::Double(std::string name, double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    std::string data(8, '\0');
    for (int i = 0; i < 8; ++i)
        data[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    return {std::move(name), REG_BINARY, std::move(data)};
}

std::optional<std::uint32_t> RegValue::asDword() const {
    if (type != REG_DWORD || data.size() != 4) return std::nullopt;
    std::uint32_t v = 0;
    // The cast to unsigned char matters: a byte of 0x80 or more would otherwise sign-extend and
    // overwrite the bytes already gathered.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(data[i]);
    return v;
}

std::optional<double> RegValue::asDouble() const {
    if (type != REG_BINARY || data.size() != 8) return std::nullopt;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(data[i]);
    return std::bit_cast<double>(bits);
}

std::string RegistryFilePath() {
    // An explicit path wins. Then comes XDG_CONFIG_HOME, ignored unless absolute, then .config
    // under HOME, or under the account's home folder when HOME is unset or empty.
    if (const char* path = std::getenv("VORNALET_REGISTRY"); path && *path) return path;
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : "/";
        }
        config = std::string(home) + "/.config";
    }
    return config + "/Tarvik/HKEY_CURRENT_USER.reg";
}

std::optional<std::string> RegistryDocument::normalizeKey(const std::string& key) {
    std::string out;
    for (std::string_view level : levelsOf(key)) {
        if (level.empty()) continue;
        for (char c : level)
            if (isControl(static_cast<unsigned char>(c))) return std::nullopt;
        if (!out.empty()) out += '\\';
        out.append(level);
    }
    return out;
}

RegistryDocument RegistryDocument::parse(const std::string& text) {
    RegistryDocument doc;
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text.data() + start, end - start);
        start = end + 1;
    }
    // A UTF-8 byte order mark is cut off so that the first line is recognised; it is not written
    // back.
    if (!lines.empty() && lines[0].substr(0, 3) == "\xEF\xBB\xBF") lines[0].remove_prefix(3);

    Block* current = nullptr; // null: before the first header
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view t = trim(lines[i]);
        if (t.empty()) continue;
        if (t.front() == '[') {
            std::optional<std::string> path;
            if (t.back() == ']') {
                std::string_view inner = t.substr(1, t.size() - 2);
                // The root's name has to end here, or HKEY_CURRENT_USERS would pass as the root
                // followed by S. A header such as [-HKEY_CURRENT_USER\X] fails too and becomes an
                // unreadable block.
                if (startsWithNoCase(inner, kRoot) &&
                    (inner.size() == kRoot.size() || inner[kRoot.size()] == '\\'))
                    path = normalizeKey(std::string(inner.substr(kRoot.size())));
            }
            if (path) {
                // A key whose header appears twice is merged into its first block, since the path
                // index holds one block per key.
                current = doc.find(*path);
                if (!current) {
                    Block block;
                    block.path = *path;
                    current = &doc.addBlock(std::move(block));
                }
            } else {
                // Lines under a header that is not understood are kept raw and stay out of lookups
                // and deletions; serialize writes them back.
                Block block;
                block.readable = false;
                block.header = std::string(lines[i]);
                current = &doc.addBlock(std::move(block));
            }
            continue;
        }
        if (!current) {
            doc.preamble_.emplace_back(lines[i]);
            continue;
        }
        // A value, with the lines that continue its hex list.
        std::string joined(t);
        std::string raw(lines[i]);
        while (!joined.empty() && joined.back() == '\\' && i + 1 < lines.size() &&
               isHexContinuation(lines[i + 1])) {
            joined.pop_back();
            joined.append(trim(lines[++i]));
            raw += '\n';
            raw.append(lines[i]);
        }
        std::optional<RegValue> value;
        if (current->readable) value = parseValueLine(joined);
        if (!value) {
            current->entries.push_back(Entry{true, std::move(raw), {}});
            continue;
        }
        auto [at, added] =
            current->byName.try_emplace(platform::foldName(value->name), current->entries.size());
        if (added)
            current->entries.push_back(Entry{false, {}, std::move(*value)});
        else
            current->entries[at->second].value = std::move(*value); // a later line wins
    }
    return doc;
}

std::string RegistryDocument::serialize() const {
    std::string out;
    // Added when no line precedes the first header, as in a new document; otherwise the opening
    // lines that were read are repeated.
    if (preamble_.empty()) {
        out += kVersionLine;
        out += '\n';
    }
    for (const auto& line : preamble_) {
        out += line;
        out += '\n';
    }
    for (const Block& block : blocks_) {
        out += '\n';
        if (block.readable)
            out += "[" + std::string(kRoot) + (block.path.empty() ? "" : "\\") + block.path + "]";
        else
            out += block.header;
        out += '\n';
        // Kept lines first: should one of them read as a value next time, the values
        // written after it still win.
        for (const Entry& e : block.entries)
            if (e.kept) out += e.raw + '\n';
        for (const Entry& e : block.entries)
            if (!e.kept) out += formatValue(e.value) + '\n';
    }
    return out;
}

// Needed after entries are erased, because byName stores positions and those have shifted.
void RegistryDocument::Block::reindex() {
    byName.clear();
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].kept) byName.try_emplace(platform::foldName(entries[i].value.name), i);
}

// Sets the folded path and the index together, so new blocks have to enter through here. Use the
// returned reference only until the next block is added, which may move the stored ones.
RegistryDocument::Block& RegistryDocument::addBlock(Block block) {
    if (block.readable) {
        block.folded = platform::foldName(block.path);
        byPath_.try_emplace(block.folded, blocks_.size());
    }
    blocks_.push_back(std::move(block));
    return blocks_.back();
}

void RegistryDocument::reindex() {
    byPath_.clear();
    for (size_t i = 0; i < blocks_.size(); ++i)
        if (blocks_[i].readable) byPath_.try_emplace(blocks_[i].folded, i);
}

// Expects a key already passed through normalizeKey; it folds the name but does not remove stray
// separators.
RegistryDocument::Block* RegistryDocument::find(const std::string& key) {
    auto it = byPath_.find(platform::foldName(key));
    return it == byPath_.end() ? nullptr : &blocks_[it->second];
}

const RegistryDocument::Block* RegistryDocument::find(const std::string& key) const {
    return const_cast<RegistryDocument*>(this)->find(key);
}

bool RegistryDocument::keyExists(const std::string& key) const {
    auto k = normalizeKey(key);
    if (!k) return false;
    if (k->empty()) return true;
    if (find(*k)) return true;
    // A parent needs no block of its own: Software exists as soon as the file has a block for
    // Software\Tarvik.
    const std::string folded = platform::foldName(*k);
    for (const Block& b : blocks_)
        if (b.readable && isBelow(b.folded, folded)) return true;
    return false;
}

std::vector<std::string> RegistryDocument::subKeyNames(const std::string& key) const {
    std::vector<std::string> names;
    auto k = normalizeKey(key);
    if (!k) return names;
    const size_t depth = k->empty() ? 0 : levelsOf(*k).size();
    const std::string folded = platform::foldName(*k);
    for (const Block& b : blocks_) {
        if (!b.readable || !isBelow(b.folded, folded)) continue;
        // depth indexes the level right under key: for Software it is 1, which picks Tarvik out of
        // Software\Tarvik\Vornalet. The view points into b.path, not into the temporary vector, so
        // it remains valid.
        std::string_view child = levelsOf(b.path)[depth];
        bool known = false;
        // Several blocks below one child repeat its name, and spellings that fold alike count as
        // the same; the first one found is returned.
        for (const auto& n : names)
            known = known || platform::sameName(n, child);
        if (!known) names.emplace_back(child);
    }
    return names;
}

std::vector<RegValue> RegistryDocument::values(const std::string& key) const {
    std::vector<RegValue> out;
    auto k = normalizeKey(key);
    if (!k) return out;
    if (const Block* b = find(*k))
        for (const Entry& e : b->entries)
            if (!e.kept) out.push_back(e.value);
    return out;
}

std::optional<RegValue> RegistryDocument::value(const std::string& key,
                                                const std::string& name) const {
    auto k = normalizeKey(key);
    const Block* b = k ? find(*k) : nullptr;
    if (!b) return std::nullopt;
    auto it = b->byName.find(platform::foldName(name));
    if (it == b->byName.end()) return std::nullopt;
    return b->entries[it->second].value;
}

// Adds one block for the key itself; parents are implied by the path. An existing key also gives
// true.
bool RegistryDocument::createKey(const std::string& key) {
    auto k = normalizeKey(key);
    if (!k) return false;
    if (!find(*k)) {
        Block block;
        block.path = *k;
        addBlock(std::move(block));
    }
    return true;
}

bool RegistryDocument::setValue(const std::string& key, const RegValue& value) {
    auto k = normalizeKey(key);
    if (!k || !createKey(*k)) return false;
    // Looked up after createKey, which may have moved the blocks.
    Block* b = find(*k);
    auto [at, added] = b->byName.try_emplace(platform::foldName(value.name), b->entries.size());
    if (added) {
        b->entries.push_back(Entry{false, {}, value});
        return true;
    }
    RegValue& stored = b->entries[at->second].value;
    std::string name = stored.name; // the name keeps its first spelling
    stored = value;
    stored.name = std::move(name);
    return true;
}

bool RegistryDocument::deleteValue(const std::string& key, const std::string& name) {
    auto k = normalizeKey(key);
    Block* b = k ? find(*k) : nullptr;
    if (!b || !b->byName.count(platform::foldName(name))) return false;
    const std::string folded = platform::foldName(name);
    // Raw kept lines stay, even if they mention this name.
    std::erase_if(b->entries, [&](const Entry& e) {
        return !e.kept && platform::foldName(e.value.name) == folded;
    });
    b->reindex();
    return true;
}

bool RegistryDocument::deleteKey(const std::string& key) {
    auto k = normalizeKey(key);
    if (!k || k->empty()) return false; // the root itself is never deleted
    const std::string folded = platform::foldName(*k);
    auto old = blocks_.size();
    // The key goes with its whole subtree; unreadable blocks have no usable path and stay.
    std::erase_if(blocks_, [&](const Block& b) {
        return b.readable && (b.folded == folded || isBelow(b.folded, folded));
    });
    if (blocks_.size() == old) return false;
    reindex();
    return true;
}

bool RegistryDocument::empty() const {
    if (!blocks_.empty()) return false;
    // A comment or other text before the first header counts as content; a version line and blanks
    // do not.
    for (const auto& line : preamble_)
        if (!trim(line).empty() && !isVersionLine(line)) return false;
    return true;
}

Registry::Registry() : path_(RegistryFilePath()) {}

Registry::Registry(std::string filePath, Commit commit)
    : path_(std::move(filePath)), commit_(commit) {}

Registry::~Registry() = default;

FileView<RegistryDocument>& Registry::view() const {
    // Acquired on the first access, so creating a Registry opens no file by itself. Mode 0600
    // limits a new file to reading and writing by its owner.
    if (!view_) {
        EditOptions options;
        options.newFileMode = 0600;
        options.createParentDirs = true;
        view_ = FileView<RegistryDocument>::acquire(path_, options, true);
    }
    return *view_;
}

const RegistryDocument& Registry::read() const {
    return view().document();
}

template <typename Change>
bool Registry::change(Change change) {
    if (!view().change(change)) return false;
    // In AtEnd mode or inside an open batch the change stays in the view, so true then means
    // applied in memory, not written; Flush reports on the write.
    if (commit_ == Commit::EachWrite && !fileviews::batchOpen()) return view_->commit();
    return true;
}

bool Registry::Flush() {
    try {
        return view().commit();
    } catch (...) {
        return false;
    }
}

// False can also mean that the file could not be read; the other lookups hide a failure in the
// same way.
bool Registry::KeyExists(const std::string& key) const {
    try {
        return read().keyExists(key);
    } catch (...) {
        return false;
    }
}

std::vector<std::string> Registry::SubKeyNames(const std::string& key) const {
    try {
        return read().subKeyNames(key);
    } catch (...) {
        return {};
    }
}

std::vector<RegValue> Registry::Values(const std::string& key) const {
    try {
        return read().values(key);
    } catch (...) {
        return {};
    }
}

std::optional<RegValue> Registry::Value(const std::string& key, const std::string& name) const {
    try {
        return read().value(key, name);
    } catch (...) {
        return std::nullopt;
    }
}

bool Registry::CreateKey(const std::string& key) {
    try {
        return change([key](RegistryDocument& doc) { return doc.createKey(key); });
    } catch (...) {
        return false;
    }
}

bool Registry::SetValue(const std::string& key, const RegValue& value) {
    try {
        return change([key, value](RegistryDocument& doc) { return doc.setValue(key, value); });
    } catch (...) {
        return false;
    }
}

bool Registry::DeleteValue(const std::string& key, const std::string& name) {
    try {
        if (!Value(key, name)) return false; // nothing to do: do not even create the folder
        return change([key, name](RegistryDocument& doc) { return doc.deleteValue(key, name); });
    } catch (...) {
        return false;
    }
}

bool Registry::DeleteKey(const std::string& key) {
    try {
        // The root passes this test, as it exists by definition, but deleteKey refuses it and
        // nothing is committed.
        if (!KeyExists(key)) return false;
        return change([key](RegistryDocument& doc) { return doc.deleteKey(key); });
    } catch (...) {
        return false;
    }
}

bool Registry::CanWrite() const {
    // Parent folders may be missing, so the question is put with the same createParentDirs setting
    // that view uses.
    EditOptions options;
    options.createParentDirs = true;
    return canEditFile(path_, options);
}

} // namespace store
