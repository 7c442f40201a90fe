/*
 * Finds the executable's directory through the /proc/self/exe link, falling back to the working
 * directory and then to "./", so a file name can be appended directly to any result.
 */
#include "platform/Dirs.h"

#include <filesystem>
#include <system_error>

namespace platform {
namespace {

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

} // namespace

std::string ProgramDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return CurrentDir();
    return withSlash(exe.parent_path().string());
}

std::string CurrentDir() {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    if (ec) return "./";
    return withSlash(cwd.string());
}

} // namespace platform
