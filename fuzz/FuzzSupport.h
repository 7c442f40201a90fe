#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// A broken promise of the code under test: a finding, with the input that broke it.
inline void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// One file path for a fuzzer's whole run (the program keeps nothing per path that could grow
// from input to input). Each input writes it afresh and unlinks it when done.
inline const std::string& ScratchFile(const char* name) {
    static const std::string path = [name] {
        std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) std::abort();
        close(fd);
        return pattern;
    }();
    return path;
}

// Writes an input's bytes as the whole file at path; false when it cannot be written.
inline bool WriteWhole(const std::string& path, const void* bytes, std::size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(bytes, 1, size, f);
    std::fclose(f);
    return true;
}
