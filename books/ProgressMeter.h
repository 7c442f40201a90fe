#pragma once

#include <cstdint>
#include <functional>

// Counts the bytes an extraction has consumed and tells a progress callback the fraction
// done. The callback answers false to cancel; from then on Advance answers false too.
namespace books {

// Called with the fraction done (0..1); returns false to cancel.
using ProgressCallback = std::function<bool(double fraction)>;

class ProgressMeter {
public:
    ProgressMeter(ProgressCallback callback, std::uint64_t total);

    // Adds consumed bytes; false once the extraction is cancelled.
    bool Advance(std::uint64_t bytes);
    bool Cancelled() const { return cancelled_; }

private:
    ProgressCallback callback_;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
    std::uint64_t nextReport_ = 0;
    bool cancelled_ = false;
};

} // namespace books
