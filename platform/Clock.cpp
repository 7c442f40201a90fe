/*
 * Returns milliseconds from an installed replacement or, without one, from an elapsed timer that
 * starts at the first real reading, so that reading is about 0.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>

namespace platform {
namespace {

std::function<std::int64_t()>& override() {
    static std::function<std::int64_t()> fn;
    return fn;
}

std::int64_t realClock() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

} // namespace

std::int64_t msClock() {
    return override() ? override()() : realClock();
}

void setClock(std::function<std::int64_t()> clock) {
    override() = std::move(clock);
}

} // namespace platform
