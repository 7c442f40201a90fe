#include "platform/TTimer.h"

#include <atomic>

namespace {
// A process-wide switch of the stand-in layer, as the replaceable clock is.
std::atomic<bool> timersHeld{false};
} // namespace

void TTimer::HoldAll(bool held) {
    timersHeld = held;
}

TTimer::TTimer(QObject* parent, int interval, bool enabled, bool precise)
    : QObject(parent), interval_(interval), enabled_(false) {
    timer_.setTimerType(precise ? Qt::PreciseTimer : Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &TTimer::Fire);
    SetEnabled(enabled);
}

void TTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    apply();
}

void TTimer::SetInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    if (enabled_) apply();
}

void TTimer::apply() {
    // A Windows timer with interval 0 does not tick.
    if (enabled_ && interval_ > 0 && !timersHeld)
        timer_.start(interval_);
    else
        timer_.stop();
}

void TTimer::Fire() {
    if (OnTimer) OnTimer();
}
