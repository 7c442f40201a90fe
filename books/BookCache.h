#pragma once

#include <cstdint>
#include <string>
#include <sys/stat.h>

// Extracted book texts kept in $XDG_CACHE_HOME/Tarvik/Vornalet/ (~/.cache when unset),
// one file per book named by a hash of the book's path, size and modification time: a
// changed book gets a new name and is extracted again. Files are private to the user
// (0600 in a 0700 directory) and the cache stays below a size cap, the least recently
// used texts going first. Everything in it can be deleted at any time.
namespace books {

std::string DefaultBookCacheDir();

// The cache file name (no directory) for a book with this path and status.
std::string BookCacheName(const std::string& path, const struct stat& st);

// Creates dir (and missing parents) private to the user; false when it cannot.
bool MakeCacheDir(const std::string& dir);

// Removes the least recently used texts until the rest fit in capBytes; keep is never
// removed. Leftovers of interrupted extractions older than an hour go too.
void PruneBookCache(const std::string& dir, std::uint64_t capBytes, const std::string& keep);

} // namespace books
