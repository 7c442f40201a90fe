#pragma once

#include <cstdint>
#include <functional>

// Millisecond clock counting from program start. Tests replace it with a fake.
namespace platform {

std::int64_t msClock();

// Replaces the clock; an empty function restores the real one.
void setClock(std::function<std::int64_t()> clock);

} // namespace platform
