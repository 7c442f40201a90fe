#include "platform/RegularFile.h"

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
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
            close(fd);
            return std::nullopt;
        }
        std::string text;
        text.reserve(static_cast<size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // A file that grows while it is read stops at the bound like a larger one.
            if (n < 0 || static_cast<long long>(text.size()) + n > maxBytes) {
                close(fd);
                return std::nullopt;
            }
            if (n == 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
        close(fd);
        return text;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace platform
