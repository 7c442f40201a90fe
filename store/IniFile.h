#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// An INI file that behaves like the Windows profile functions: section and key names match
// case-insensitively and the first match wins; whitespace around names and values is trimmed;
// a write replaces the value in place or appends the key at the end of its section (a new
// section at the end of the file); other lines and comments (';') are kept byte for byte; the
// first write creates the file.
//
// Damaged text reads as far as it can: a line that is neither a header, a comment nor
// key=value is kept and ignored; after a '[' line without its ']' no key is readable until
// the next good header (so keys are never taken for another section's).
//
// A name or value that would change the structure of the file (a line break or NUL anywhere,
// ']' in a section name, '=' in a key name, a key name starting with '[' or ';') is refused.
// Text is UTF-8, the system code page here.
namespace store {

template <typename Doc>
class FileView;

// The parsed text: parsing is linear, and every lookup is a hash lookup, so a file of many
// megabytes is read in one pass.
class IniDocument {
public:
    static IniDocument parse(const std::string& text);
    std::string serialize() const;
    bool empty() const { return blocks_.empty(); }

    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    // Section names and the keys of one section, in file order, each name once.
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(const std::string& section) const;
    // Sets the value; false (nothing changed) when a name or the value is refused.
    bool setValue(const std::string& section, const std::string& key, const std::string& value);
    // Removes every line of the key in the section; true when something was removed.
    bool deleteKey(const std::string& section, const std::string& key);

    // Whether the value can be written under these names and read back unchanged.
    static bool storable(const std::string& section, const std::string& key,
                         const std::string& value);

private:
    enum class Kind { Blank, Header, BrokenHeader, Comment, Key, Other };
    struct Line {
        std::string raw; // without its '\n'
        Kind kind = Kind::Blank;
        // Section of a header, key of a key line, and the value: trimmed parts of raw.
        std::uint32_t namePos = 0, nameLen = 0, valuePos = 0, valueLen = 0;
        std::string_view name() const { return std::string_view(raw).substr(namePos, nameLen); }
        std::string_view value() const { return std::string_view(raw).substr(valuePos, valueLen); }
    };
    // A header with the lines below it; the first block (no header) holds what comes before
    // the first header, and its keys belong to no section, as do those of a broken header.
    // Its keys are indexed when it is first searched, so sections nobody asks about (other
    // programs' in a shared file) cost only their reading.
    struct Block {
        std::vector<Line> lines; // lines[0] is the header, except in the first block
        bool readable = false;
        mutable std::optional<std::unordered_map<std::string, size_t>> firstKey; // folded key
    };
    static Line classify(std::string raw, bool firstLine);
    const std::unordered_map<std::string, size_t>& keyIndex(size_t b) const;
    const Line* findKey(const std::string& section, const std::string& key, size_t* block,
                        size_t* line) const;

    std::vector<Block> blocks_;
    std::unordered_map<std::string, std::vector<size_t>> sectionBlocks_; // folded name
    bool crlf_ = false;
};

// The text-level operations, shared by the fuzz target.
namespace initext {

std::optional<std::string> lookup(const std::string& text, const std::string& section,
                                  const std::string& key);
std::vector<std::string> sections(const std::string& text);
std::vector<std::string> keys(const std::string& text, const std::string& section);
bool setValue(std::string& text, const std::string& section, const std::string& key,
              const std::string& value);
bool deleteKey(std::string& text, const std::string& section, const std::string& key);

} // namespace initext

// The file. Its reads and writes go through the process's one view of the file
// (store/FileView.h): an object reads the file once. With Commit::EachWrite every write
// reaches the disk before it returns (unless a store batch or another holder keeps the view
// open), and its answer says whether it was stored; with Commit::AtEnd the writes are
// committed together when the last holder of the view lets go, and a write answers whether
// the file can be written.
class IniFile {
public:
    enum class Commit { EachWrite, AtEnd };
    explicit IniFile(std::string fileName, Commit commit = Commit::EachWrite);
    ~IniFile();
    IniFile(IniFile&&) = default;
    IniFile& operator=(IniFile&&) = default;

    const std::string& FileName() const { return fileName_; }
    bool FileExists() const;

    std::optional<std::string> Value(const std::string& section, const std::string& key) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(const std::string& section) const;

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    // The whole text as a decimal 32-bit integer, else def.
    std::int32_t ReadInteger(const std::string& section, const std::string& key,
                             std::int32_t def) const;
    // An integer other than 0 is true; text that is no integer gives def.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    // Float text of the locale in force (platform/FloatText.h), else def.
    double ReadFloat(const std::string& section, const std::string& key, double def) const;

    // Writes return false when the value is refused or the file cannot be written; the file
    // is then unchanged.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
    bool WriteBool(const std::string& section, const std::string& key, bool value);
    bool WriteFloat(const std::string& section, const std::string& key, double value);
    // True when the key is gone afterwards (also when it never was there).
    bool DeleteKey(const std::string& section, const std::string& key);
    // Removes the file (with everything not yet committed); false when it could not be.
    bool RemoveFile();

    // Commits what this process wrote to the file so far; false when it could not be stored.
    bool Flush();

private:
    FileView<IniDocument>& view() const;
    bool finishWrite(bool changed);
    std::string fileName_;
    Commit commit_;
    mutable std::shared_ptr<FileView<IniDocument>> view_;
};

// The 32-bit integer of the whole trimmed text ("-" before negative values), if it is one.
std::optional<std::int32_t> ParseInt32(const std::string& text);

} // namespace store
