#pragma once

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstddef>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

// The baseline the readers are measured against: one pass of read(2) over a file in blocks
// of the given size, in seconds.
inline double ReadPassSeconds(const std::string& path, std::size_t blockSize) {
    std::vector<char> buffer(blockSize);
    const auto start = std::chrono::steady_clock::now();
    const int fd = open(path.c_str(), O_RDONLY);
    unsigned sum = 0;
    ssize_t n;
    while ((n = read(fd, buffer.data(), buffer.size())) > 0)
        sum += static_cast<unsigned char>(buffer[n - 1]);
    close(fd);
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
