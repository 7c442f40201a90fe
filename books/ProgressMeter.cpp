#include "books/ProgressMeter.h"

#include <algorithm>

namespace books {

namespace {
// The callback hears of every 1/256 of the work, so a large book does not call it per chunk.
constexpr std::uint64_t Steps = 256;
} // namespace

ProgressMeter::ProgressMeter(ProgressCallback callback, std::uint64_t total)
    : callback_(std::move(callback)), total_(std::max<std::uint64_t>(total, 1)) {}

bool ProgressMeter::Advance(std::uint64_t bytes) {
    if (cancelled_) return false;
    done_ += bytes;
    if (!callback_ || done_ < nextReport_) return true;
    nextReport_ = done_ + total_ / Steps;
    const double fraction = std::min(1.0, static_cast<double>(done_) / total_);
    if (!callback_(fraction)) cancelled_ = true;
    return !cancelled_;
}

} // namespace books
