/*
 * Gives a test binary its own scratch directory, made once on first use, with emptied
 * subdirectories below it, and looks up loaded files in the process's memory map.
 */
#include "tests/TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testenv {

const std::string& tempDir() {
    static const std::string dir = [] {
        std::string pattern = (fs::temp_directory_path() / "vornalet-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        return pattern + "/";
    }();
    return dir;
}

std::string freshDir(const std::string& name, bool chdirInto) {
    fs::path dir = fs::path(tempDir()) / name;
    // The name must be relative: an absolute path would replace tempDir() in the join, and this
    // line would delete that directory.
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (chdirInto) fs::current_path(dir);
    return dir.string() + "/";
}

bool mapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(name) != std::string::npos;
}

} // namespace testenv
