#pragma once

#include "platform/TTimer.h"

// Holds every window timer for its lifetime: a test drives ticks by hand (TTimer::Fire or the
// handler itself), so nothing ticks behind its back however slowly the machine runs it.
namespace testsupport {

class HeldTimers {
public:
    HeldTimers() { TTimer::HoldAll(true); }
    ~HeldTimers() { TTimer::HoldAll(false); }
    HeldTimers(const HeldTimers&) = delete;
    HeldTimers& operator=(const HeldTimers&) = delete;
};

} // namespace testsupport
