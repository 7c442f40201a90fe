#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

// Whole-file reads and locked, atomic rewrites for the small files the settings store keeps.
//
// A rewrite takes an exclusive flock on the file's directory (so two running instances never
// interleave their read-modify-write, and no lock file is left behind), reads the current
// text, lets the caller edit it, writes the result to a temporary file in the same directory,
// syncs it and renames it over the old one, then syncs the directory: a crash leaves the old
// file or the new one, never a torn or empty one.
//
// The lock is waited for a bounded time (two seconds, less once a termination signal has
// arrived, and the wait ends at once when one arrives during it); a lock that stays taken
// makes the place unwritable for that write. Temporaries of our own naming left by a killed
// writer (same owner, not locked, older than a minute) are removed at the next rewrite.
//
// "Can be written" follows the file system: a file whose permission bits have no write bit is
// read-only even for root (as a read-only attribute is for an administrator); otherwise the
// kernel decides (access(2) for the file and its directory). A symbolic link is followed only
// when it is the user's own and lies in a directory that others cannot write (or that has the
// sticky bit); through any other link the place is unwritable.
namespace store {

// The bytes of the file, or nothing when it is missing, no regular file, larger than
// kMaxSettingsFileBytes, or cannot be read. Never blocks on a FIFO or a device.
inline constexpr long long kMaxSettingsFileBytes = 64LL << 20;
std::optional<std::string> readFileBytes(const std::string& path);

bool fileExists(const std::string& path);

// True when the file exists and none of its permission bits allows writing.
bool hasNoWriteBits(const std::string& path);

// Whether an atomic rewrite of path (or its creation) can be done by this process.
bool canRewriteFile(const std::string& path);

// The file a write of path goes to: path itself, or where the user's own safe links lead;
// nothing when a link on the way is another user's or lies in a directory anyone may write.
std::optional<std::string> writeTarget(const std::string& path);

enum class FileEdit { Keep, Write, Remove };

struct EditOptions {
    unsigned newFileMode = 0600;   // for a file that does not exist yet (the umask applies)
    bool createParentDirs = false; // created with mode 0700
};

// canRewriteFile, where missing parent directories count as writable when the options
// create them and the nearest existing one can be written.
bool canEditFile(const std::string& path, const EditOptions& options);

// Runs edit on the current text (empty when the file is missing; existed tells which) under
// the directory lock, then keeps, rewrites or removes the file as it answers. Returns false
// when the file cannot be written or the edit could not be stored; the file is then as it
// was. Never throws.
bool editFileLocked(const std::string& path,
                    const std::function<FileEdit(std::string& text, bool existed)>& edit,
                    const EditOptions& options = {});

// Removes the file under the directory lock; false when it could not be removed.
bool removeFileLocked(const std::string& path);

// Test hooks: called after the new text is written and synced and before it replaces the old
// file; returning false abandons the write as a crash at that point would. Empty = none.
void setBeforeReplaceHook(std::function<bool(const std::string& path)> hook);
// How long a rewrite waits for the directory lock; returns the previous wait.
std::chrono::milliseconds setLockWait(std::chrono::milliseconds wait);
// Counts the rewrites that replaced a file (for the tests of batched writes).
unsigned long replacedFiles();

} // namespace store
