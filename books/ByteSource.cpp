/*
 * Three sources share one Read contract, so a parser need not know whether its bytes come from a
 * descriptor, memory or a limited prefix.
 */
#include "books/ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace books {

std::int64_t FdSource::Read(char* buffer, std::size_t size) {
    // A failure is final: later calls repeat it without touching the descriptor.
    if (problem_) return -1;
    ssize_t n;
    do
        n = read(fd_, buffer, size);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        problem_ = {BookError::Unreadable};
        return -1;
    }
    // The bytes just read are dropped on cancelling.
    if (meter_ && !meter_->Advance(static_cast<std::uint64_t>(n))) {
        problem_ = {BookError::Cancelled};
        return -1;
    }
    return n;
}

std::int64_t MemorySource::Read(char* buffer, std::size_t size) {
    const std::size_t n = std::min(size, left_);
    std::copy(data_, data_ + n, buffer);
    data_ += n;
    left_ -= n;
    return static_cast<std::int64_t>(n);
}

std::int64_t PrefixSource::Read(char* buffer, std::size_t size) {
    if (left_ == 0) return 0;
    const std::int64_t n = inner_.Read(buffer, std::min<std::uint64_t>(size, left_));
    // Only bytes really delivered use up the limit.
    if (n > 0) left_ -= static_cast<std::uint64_t>(n);
    return n;
}

} // namespace books
