#pragma once

#include <QString>
#include <cstdint>
#include <string>

// The texts that name the current document: the window caption and the size panel; and what
// is said of a file that cannot be opened.
namespace documenttexts {

// "Ворналет " + path + " // Vornalet //". The path is native (UTF-8) and never passes
// through Windows-1251, so any file name shows as it is.
QString Caption(const std::string& path);

// The size panel (Windows-1251): fileLabel + size + bytesLabel, the labels carrying their own
// blanks. A UTF-16 or UTF-8 document shows its size in bytes followed by its length in
// characters in parentheses ("Файл 4000 байт(2000)"); UTF-16 counts the bytes as twice its
// characters, UTF-8 takes the file's bytes.
std::string SizePanel(const std::string& fileLabel, const std::string& bytesLabel,
                      std::int64_t textLength, std::int64_t bytes, int encoding);

// Why the file at path (native, UTF-8) was not opened: for a missing file the words the Open
// dialog says of a name that does not exist; otherwise that it is no regular file or cannot
// be read.
QString NotOpened(const std::string& path);

} // namespace documenttexts
