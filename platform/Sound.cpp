/*
 * Holds the one click sound of the process, silent until another is set.
 */
#include "platform/Sound.h"

namespace platform {
namespace {

class Silence : public ClickSound {
public:
    void play() override {}
};

std::unique_ptr<ClickSound>& current() {
    static std::unique_ptr<ClickSound> sound = std::make_unique<Silence>();
    return sound;
}

} // namespace

ClickSound& clickSound() {
    return *current();
}

// Null is turned into silence so that clickSound() can always dereference. The caller receives the
// previous sound and owns it.
std::unique_ptr<ClickSound> setClickSound(std::unique_ptr<ClickSound> sound) {
    if (!sound) sound = std::make_unique<Silence>();
    std::swap(sound, current());
    return sound;
}

} // namespace platform
