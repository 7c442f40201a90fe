/*
 * Keeps the count in a volatile sig_atomic_t, a type a signal handler may write.
 */
#include "platform/TerminationFlag.h"

#include <csignal>

namespace platform {
namespace {

volatile std::sig_atomic_t signals = 0;

} // namespace

void NoteTerminationSignal() noexcept {
    signals = signals + 1;
}

unsigned TerminationSignalCount() noexcept {
    return static_cast<unsigned>(signals);
}

} // namespace platform
