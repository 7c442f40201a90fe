#pragma once

#include "platform/Clock.h"

#include <cstdint>

// Replaces the millisecond clock by `now` for its lifetime; tests move time by hand.
namespace testsupport {

class FakeClock {
public:
    explicit FakeClock(std::int64_t start = 1000) : now(start) {
        platform::setClock([this] { return now; });
    }
    ~FakeClock() { platform::setClock(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::int64_t now;
};

} // namespace testsupport
