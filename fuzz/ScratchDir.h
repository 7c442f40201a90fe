#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// One directory for a fuzzer's run, emptied before every input and removed when the run ends
// (libFuzzer ends a run through exit()), so a run leaves nothing behind. In memory where the
// system has such a place, so the store's syncs cost little. Its path stays the same all run,
// so nothing the program keeps per path grows from input to input.
class ScratchDir {
public:
    // The directory for this input, empty, with a trailing '/'.
    static const std::string& fresh(const char* name) {
        static const std::string path = make(name);
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path, ec))
            std::filesystem::remove_all(entry.path(), ec);
        return path;
    }

private:
    static std::string make(const char* name) {
        std::error_code ec;
        const char* base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm/" : "/tmp/";
        std::string pattern = std::string(base) + name + "-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        static std::string removed;
        removed = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removed, ignored);
        });
        return pattern + "/";
    }
};
