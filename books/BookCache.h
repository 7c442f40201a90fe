#pragma once

#include <cstdint>
#include <string>
#include <sys/stat.h>

// Extracted book texts kept in $XDG_CACHE_HOME/Tarvik/Vornalet/ (~/.cache when unset),
// one file per book. A file's name is a hash of the book's path followed by a hash of the
// book's version (size, modification and change times, inode): a changed book gets a new
// name and is extracted again, and its new text replaces the old one. Files are private to
// the user (0600 in a 0700 directory of the user's own, reached through no link) and the
// cache stays below a size cap, the least recently used texts going first. Everything in it
// can be deleted at any time.
namespace books {

std::string DefaultBookCacheDir();

// The cache file name (no directory) for a book with this path and status.
std::string BookCacheName(const std::string& path, const struct stat& st);

// True when two cache names belong to the same book path (any version).
bool SameBookPath(const std::string& name, const std::string& other);

// Creates dir (and missing parents) private to the user and checks it can be trusted: the
// user's own directory, no symbolic link, open to nobody else (a directory of the user's own
// that others may enter is made 0700). False when it cannot be made or trusted.
bool MakeCacheDir(const std::string& dir);

// Removes the other versions of keep's book, then the least recently used texts until the
// rest fit in capBytes; keep is never removed, nor is anything of another user. Temporaries of
// extractions count towards the cap; those whose extraction is gone (killed) are removed once a
// minute old.
void PruneBookCache(const std::string& dir, std::uint64_t capBytes, const std::string& keep);

} // namespace books
