/*
 * Opens a file, checks the open descriptor and reads until the end of the data, taking the size
 * from fstat() only as a first guess.
 */
#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::optional<std::string> readRegularFile(const std::string& path, long long maxBytes) {
    try {
        // O_NONBLOCK: opening a FIFO for reading would wait for a writer.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return std::nullopt;
        struct stat st {};
        // Checking the descriptor rather than the path ensures that the file examined is the one
        // read.
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
            close(fd);
            return std::nullopt;
        }
        // Read straight into the string: a settings file may be tens of megabytes.
        std::string text(static_cast<size_t>(st.st_size), '\0');
        size_t got = 0;
        for (;;) {
            // The string is full, but the file may have grown or have reported size 0. With a
            // bound of 100000, a file of 40000 gets room for 80000, then for 100000; at the bound
            // a single byte is probed, and only the end of the file is accepted.
            if (got == text.size()) {
                if (static_cast<long long>(got) >= maxBytes) {
                    char probe;
                    const ssize_t more = read(fd, &probe, 1);
                    if (more < 0 && errno == EINTR) continue;
                    if (more != 0) { // grown beyond the bound, or unreadable
                        close(fd);
                        return std::nullopt;
                    }
                    break;
                }
                text.resize(std::min<size_t>(static_cast<size_t>(maxBytes),
                                             std::max<size_t>(got * 2, 65536)));
            }
            const ssize_t n = read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                close(fd);
                return std::nullopt;
            }
            // The end can come before the expected size if the file shrank; the resize below drops
            // the unused zeros.
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        text.resize(got);
        close(fd);
        return text;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace platform
