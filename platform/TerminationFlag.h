#pragma once

// Counts the termination signals that reached the process, for waits that must end when the
// user asks the program to quit. Noting one is async-signal-safe.
namespace platform {

void NoteTerminationSignal() noexcept;
unsigned TerminationSignalCount() noexcept;

} // namespace platform
