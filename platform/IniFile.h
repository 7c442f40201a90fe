#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An INI file that behaves like the Windows profile functions: section and key names match
// case-insensitively and the first match wins; whitespace around names and values is trimmed;
// a write replaces the value in place or appends the key at the end of its section (a new
// section at the end of the file); other lines and comments (';') are kept byte for byte; the
// first write creates the file. Nothing is cached: every call goes to the file.
//
// Damaged text reads as far as it can: a line that is neither a header, a comment nor
// key=value is kept and ignored; after a '[' line without its ']' no key is readable until
// the next good header (so keys are never taken for another section's).
//
// Writes are atomic and locked (platform/AtomicFile.h) and refuse a file or directory the
// user may not write. A name or value that would change the structure of the file (a line
// break or NUL anywhere, ']' in a section name, '=' in a key name, a key name starting with
// '[' or ';') is refused. Text is UTF-8, the system code page here.
namespace platform {

// The text-level operations, shared by the file class and the fuzz target.
namespace initext {

std::optional<std::string> lookup(const std::string& text, const std::string& section,
                                  const std::string& key);
// Section names and the keys of one section, in file order, each name once.
std::vector<std::string> sections(const std::string& text);
std::vector<std::string> keys(const std::string& text, const std::string& section);
// Sets the value; false (text unchanged) when a name or the value is refused.
bool setValue(std::string& text, const std::string& section, const std::string& key,
              const std::string& value);
// Removes every line of the key in the section; true when something was removed.
bool deleteKey(std::string& text, const std::string& section, const std::string& key);

} // namespace initext

class IniFile {
public:
    explicit IniFile(std::string fileName);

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

    // Writes return false when the file could not be written; it is then unchanged.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
    bool WriteBool(const std::string& section, const std::string& key, bool value);
    bool WriteFloat(const std::string& section, const std::string& key, double value);
    // True when the key is gone afterwards (also when it never was there).
    bool DeleteKey(const std::string& section, const std::string& key);

private:
    std::string text() const;
    std::string fileName_;
};

// The 32-bit integer of the whole trimmed text ("-" before negative values), if it is one.
std::optional<std::int32_t> ParseInt32(const std::string& text);

} // namespace platform
