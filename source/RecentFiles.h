#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TRegOrIni;

// The recent documents: entry 0 is the current document (or, while clipboard text is read,
// the file read last), entries 1..9 the earlier ones, most recent first. They live in the
// store, section "Files": entry 0 under PreviousFile, PreviousFilePozic, PreviousFileWWord
// and PreviousFileKOD, entry n under the same names followed by n. Paths are native (UTF-8)
// and compared as exact, case-sensitive byte strings.
namespace recent {

inline constexpr const char* Section = "Files";
inline constexpr const char* PathKey = "PreviousFile";
inline constexpr const char* PozicKey = "PreviousFilePozic";
inline constexpr const char* WWordKey = "PreviousFileWWord";
inline constexpr const char* KodKey = "PreviousFileKOD";
inline constexpr const char* FileStringKey = "FileString";

// The File menu has nine places for recent documents.
inline constexpr int MenuItems = 9;

// A key of entry n: the base name alone for 0, else followed by n in decimal.
std::string Key(const char* base, int n);

struct Entry {
    std::string Path;
    std::int64_t Pozic = 0;
    std::int64_t WWord = 0;
    std::int32_t Kod = 0;
    bool operator==(const Entry&) const = default;
};

// The list as one update sees it. Entry 10 is loaded from the keys numbered 10, which are
// never written: it only takes what is pushed out of entry 9, and is dropped.
struct List {
    static constexpr int Size = 11;
    std::array<Entry, Size> Entries;

    // Entry 0 from the unnumbered keys, entries 1..10 from the numbered ones.
    void Load(TRegOrIni& store);
    // Makes current entry 0, pushing the others down, unless entry 0 already has its path
    // (then entry 0 keeps its stored values).
    void Insert(const Entry& current);
    // Keeps the first entry of every path and moves the rest up; the freed places at the end
    // become empty. Two empty paths count as equal, so runs of empty entries collapse too.
    void RemoveDuplicates();
    // The paths the File menu shows, at most fileString of them: from entry 1 when a file has
    // just been opened (it does not list itself), else from entry 0, up to the first empty.
    std::vector<std::string> MenuPaths(bool opened, int fileString) const;
    // Writes entry 0 and entries 1..fileString (empty ones as an empty path and zeros) and
    // deletes the keys of the entries beyond, so the store keeps entry 0 and entries
    // 1..fileString.
    void Save(TRegOrIni& store, int fileString) const;
};

// Entry n as stored (defaults: empty and zeros).
Entry ReadEntry(TRegOrIni& store, int n);

// The largest n in 1..9 whose stored path equals path; 0 when none does.
int FindEntryNumber(TRegOrIni& store, const std::string& path);

// Whether the store can hold path as it is. A document whose path it cannot hold (a line
// break in an INI file) never enters the list, and nothing is written for it.
bool Storable(const TRegOrIni& store, const std::string& path);

// Whether the document opened last entered the list as entry 0. Set by the list's update
// when a file has been opened; a document whose path cannot be stored leaves it false.
void SetCurrentListed(bool listed);
bool CurrentListed();

// Writes the reading position and the encoding of entry 0; its path is left alone. Nothing is
// written when the current document is not listed (entry 0 is then another document).
void WritePosition(TRegOrIni& store, std::int64_t pozic, std::int64_t wword, std::int32_t kod);

} // namespace recent
