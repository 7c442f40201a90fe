/*
 * Finds the file meant by a bare dropped name by trying it in two directories, the current one
 * first.
 */
#include "source/DroppedFile.h"

#include <filesystem>
#include <system_error>

namespace {

bool isFile(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

} // namespace

std::string ResolveDroppedPath(const std::string& path, const std::string& currentDir,
                               const std::string& programDir) {
    if (path.empty() || path.find('/') != std::string::npos) return path;
    for (const std::string& dir : {currentDir, programDir}) {
        // The names are simply joined, so a directory without its trailing '/' would give a wrong
        // path.
        if (isFile(dir + path)) return dir + path;
    }
    return path;
}
