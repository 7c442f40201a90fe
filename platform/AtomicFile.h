#pragma once

#include <functional>
#include <optional>
#include <string>

// Whole-file reads and locked, atomic rewrites for the small files the settings store keeps.
//
// A rewrite takes an exclusive flock on the file's directory (so two running instances never
// interleave their read-modify-write, and no lock file is left behind), reads the current
// text, lets the caller edit it, writes the result to a temporary file in the same directory,
// syncs it and renames it over the old one: a crash leaves the old file or the new one, never
// a torn or empty one.
//
// "Can be written" follows the file system: a file whose permission bits have no write bit is
// read-only even for root (as a read-only attribute is for an administrator); otherwise the
// kernel decides (access(2) for the file and its directory).
namespace platform {

// The bytes of the file, or nothing when it is missing or cannot be read.
std::optional<std::string> readFileBytes(const std::string& path);

bool fileExists(const std::string& path);

// True when the file exists and none of its permission bits allows writing.
bool hasNoWriteBits(const std::string& path);

// Whether an atomic rewrite of path (or its creation) can be done by this process.
bool canRewriteFile(const std::string& path);

enum class FileEdit { Keep, Write, Remove };

struct EditOptions {
    unsigned newFileMode = 0666;   // for a file that does not exist yet (the umask applies)
    bool createParentDirs = false; // created with mode 0700
};

// Runs edit on the current text (empty when the file is missing; existed tells which) under
// the directory lock, then keeps, rewrites or removes the file as it answers. Returns false
// when the file cannot be written or the edit could not be stored; the file is then as it
// was. Never throws.
bool editFileLocked(const std::string& path,
                    const std::function<FileEdit(std::string& text, bool existed)>& edit,
                    const EditOptions& options = {});

// Removes the file under the directory lock; false when it could not be removed.
bool removeFileLocked(const std::string& path);

// Test hook: called after the new text is written and synced and before it replaces the old
// file; returning false abandons the write as a crash at that point would. Empty = none.
void setBeforeReplaceHook(std::function<bool(const std::string& path)> hook);

} // namespace platform
