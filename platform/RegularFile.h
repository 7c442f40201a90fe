#pragma once

#include <optional>
#include <string>

namespace platform {

// The bytes of a regular file of at most maxBytes, read without ever blocking on what is not
// a regular file: a FIFO, a device or a directory gives nothing, as do a missing, unreadable
// or larger file.
std::optional<std::string> readRegularFile(const std::string& path, long long maxBytes);

} // namespace platform
