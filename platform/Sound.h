#pragma once

#include <memory>

// The click of the metronome. Playing is asynchronous and never delays the caller; a click
// still sounding is cut off by the next; a machine without audio stays silent.
namespace platform {

class ClickSound {
public:
    virtual ~ClickSound() = default;
    virtual void play() = 0;
};

ClickSound& clickSound();
std::unique_ptr<ClickSound> setClickSound(std::unique_ptr<ClickSound> sound);

} // namespace platform
