#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// HKEY_CURRENT_USER kept in one text file in the .reg syntax:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Tarvik\Vornalet\Global]
//   "SaveStat"=dword:00000001
//   "Name"="MS Sans Serif"
//   "accelerationRest"=hex:00,00,00,00,00,00,29,40
//   @="the unnamed value"
//
// Key paths are given relative to HKEY_CURRENT_USER with '\' between levels
// ("Software\Tarvik\Vornalet"); key and value names match case-insensitively. A key exists
// when its header or a header below it is in the file. REG_SZ text is UTF-8; in quoted text
// '\\' and '\"' stand for a backslash and a quote, and '\n', '\r', '\t' and '\xHH' for control
// characters (so a path with a line break cannot break the file). Other value types are
// written as hex(N):.. and kept as they are.
//
// The file is $VORNALET_REGISTRY, else $XDG_CONFIG_HOME/Tarvik/HKEY_CURRENT_USER.reg
// (~/.config when XDG_CONFIG_HOME is unset). It is created with mode 0600 (it holds the paths
// of the documents read), its folder with 0700. Every change is a locked, atomic
// read-modify-write (store/AtomicFile.h), through the process's one view of the file
// (store/FileView.h). A damaged file reads as far as it can: a line
// that cannot be read is ignored and kept as it is by later writes, and the lines below a
// header that cannot be read belong to no key and are kept too, so a write never drops a
// key it did not mean to. A registry left with nothing in it is removed.
namespace store {

template <typename Doc>
class FileView;

enum RegType : std::uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
};

struct RegValue {
    std::string name; // empty: the key's unnamed value (@)
    std::uint32_t type = REG_NONE;
    std::string data; // REG_SZ: the text; REG_DWORD: 4 bytes little-endian; else raw bytes

    static RegValue String(std::string name, std::string text);
    static RegValue Dword(std::string name, std::uint32_t value);
    static RegValue Binary(std::string name, std::string bytes);
    static RegValue Double(std::string name, double value); // 8-byte REG_BINARY
    std::optional<std::uint32_t> asDword() const;           // REG_DWORD of 4 bytes only
    std::optional<double> asDouble() const;                 // REG_BINARY of 8 bytes only
};

// The registry file this process uses.
std::string RegistryFilePath();

// The parsed file; also what the fuzz target exercises. Parsing is linear and keys and values
// are found through hash tables.
class RegistryDocument {
public:
    static RegistryDocument parse(const std::string& text);
    std::string serialize() const;

    bool keyExists(const std::string& key) const;
    std::vector<std::string> subKeyNames(const std::string& key) const;
    std::vector<RegValue> values(const std::string& key) const;
    std::optional<RegValue> value(const std::string& key, const std::string& name) const;

    // false when the key path or the value name cannot be stored.
    bool createKey(const std::string& key);
    bool setValue(const std::string& key, const RegValue& value);
    // true when something was removed.
    bool deleteValue(const std::string& key, const std::string& name);
    bool deleteKey(const std::string& key); // with every key below it
    bool empty() const;                     // no keys and no kept lines

    // Canonical form of a key path: levels without empty parts; nothing when it is no path.
    static std::optional<std::string> normalizeKey(const std::string& key);

private:
    struct Entry {
        bool kept = false; // a line that could not be read, written back unchanged
        std::string raw;   // the kept line(s)
        RegValue value;
    };
    struct Block {
        bool readable = true; // false: lines under a header that could not be read
        std::string path;     // normalized, as first spelled
        std::string folded;   // path folded for matching
        std::string header;   // raw header of an unreadable block
        std::vector<Entry> entries;
        std::unordered_map<std::string, size_t> byName; // folded value name -> entry
        void reindex();
    };
    Block* find(const std::string& normalizedKey);
    const Block* find(const std::string& normalizedKey) const;
    Block& addBlock(Block block);
    void reindex();

    std::vector<std::string> preamble_;
    std::vector<Block> blocks_;
    std::unordered_map<std::string, size_t> byPath_; // folded path -> readable block
};

// HKEY_CURRENT_USER on the registry file. An object reads the file once. With
// Commit::EachWrite every change reaches the disk before it returns (unless a store batch or
// another holder keeps the view open) and answers whether it was stored; with Commit::AtEnd
// the changes are committed together when the last holder of the view lets go, and a change
// answers whether the file can be written. No call throws.
class Registry {
public:
    enum class Commit { EachWrite, AtEnd };
    Registry();
    explicit Registry(std::string filePath, Commit commit = Commit::EachWrite);
    ~Registry();
    Registry(Registry&&) = default;
    Registry& operator=(Registry&&) = default;
    const std::string& FilePath() const { return path_; }

    bool KeyExists(const std::string& key) const;
    std::vector<std::string> SubKeyNames(const std::string& key) const;
    std::vector<RegValue> Values(const std::string& key) const;
    std::optional<RegValue> Value(const std::string& key, const std::string& name) const;

    // Changes return false when the file could not be written; it is then unchanged.
    bool CreateKey(const std::string& key);
    bool SetValue(const std::string& key, const RegValue& value); // creates the key
    bool DeleteValue(const std::string& key, const std::string& name);
    bool DeleteKey(const std::string& key); // false when it does not exist

    // Whether the file can be written (created in its folder, or rewritten).
    bool CanWrite() const;

    // Commits what this process changed so far; false when it could not be stored.
    bool Flush();

private:
    const RegistryDocument& read() const;
    FileView<RegistryDocument>& view() const;
    template <typename Change>
    bool change(Change change);
    std::string path_;
    Commit commit_ = Commit::EachWrite;
    mutable std::shared_ptr<FileView<RegistryDocument>> view_;
};

} // namespace store
