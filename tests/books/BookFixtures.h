#pragma once

#include <string>
#include <vector>

// Small books made by the tests themselves: FB2 documents in any encoding, zips built with
// libzip, EPUB 2 and 3 packages, and the lines their text must read as.
namespace bookfixtures {

struct ZipEntry {
    std::string name;
    std::string data;
    bool stored = false; // kept uncompressed, as an EPUB's mimetype must be
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// utf8 converted with iconv to encoding.
std::string Recode(const std::string& utf8, const char* encoding);
void MakeZip(const std::string& path, const std::vector<ZipEntry>& entries);

// The text's lines; the text must end every line with CR LF.
std::vector<std::string> Lines(const std::string& text);

// A FictionBook with a description, a poem, notes, entities and a binary, declaring
// encoding; UTF-8 text, to be recoded.
std::string Fb2Source(const std::string& encoding);
extern const std::vector<std::string> Fb2Lines;

// EPUB members (version "2.0" or "3.0"), spine order differing from the manifest's.
std::vector<ZipEntry> EpubEntries(const std::string& version);
extern const std::vector<std::string> EpubLines;

} // namespace bookfixtures
