#pragma once

#include <string>

// Whole-file helpers for tests: bytes in, bytes out, no text-mode conversion.
namespace testsupport {

// The file's bytes, or "<missing>" when it cannot be read.
std::string slurp(const std::string& path);
// Replaces the file with `bytes`.
void spit(const std::string& path, const std::string& bytes);
// The number of entries in a directory.
int entriesIn(const std::string& dir);

} // namespace testsupport
