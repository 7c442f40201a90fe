#pragma once

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// What every extracted book text must be, whatever the input: UTF-8, lines ending in CR LF
// with no other CR or LF, no line starting or ending with a space, no two spaces in a row.
namespace booktextcheck {

inline bool ValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80         ? 0
                          : (c >> 5) == 6  ? 1
                          : (c >> 4) == 14 ? 2
                          : (c >> 3) == 30 ? 3
                                           : -1;
        if (extra < 0 || i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += 1 + extra;
    }
    return true;
}

inline void CheckText(const std::string& text) {
    Check(ValidUtf8(text));
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        Check(end != std::string::npos);
        const std::string line = text.substr(start, end - start);
        Check(line.find_first_of("\r\n") == std::string::npos);
        Check(line.empty() || (line.front() != ' ' && line.back() != ' '));
        Check(line.find("  ") == std::string::npos);
        start = end + 2;
    }
}

// A file in memory for a writer, and its content read back.
inline int MemoryFile() {
    const int fd = memfd_create("book-text", MFD_CLOEXEC);
    Check(fd >= 0);
    return fd;
}

inline std::string ReadBack(int fd) {
    std::string text;
    char buffer[65536];
    ssize_t n;
    std::int64_t offset = 0;
    while ((n = pread(fd, buffer, sizeof buffer, offset)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
    return text;
}

// The text an extraction left in a file.
inline std::string ReadPath(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    Check(f != nullptr);
    std::string content;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        content.append(buffer, n);
    std::fclose(f);
    return content;
}

} // namespace booktextcheck
