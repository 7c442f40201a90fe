/*
 * Reads through the store's own reader but writes with a plain stream, past the store's batching
 * and commits.
 */
#include "tests/support/Files.h"

#include "store/AtomicFile.h"

#include <filesystem>
#include <fstream>

namespace testsupport {

std::string slurp(const std::string& path) {
    return store::readFileBytes(path).value_or("<missing>");
}

void spit(const std::string& path, const std::string& bytes) {
    // The temporary stream closes when the statement ends, so the bytes are out on return.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

int entriesIn(const std::string& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

} // namespace testsupport
