#pragma once

// Ends the application's event loops when the process receives SIGTERM, SIGINT or SIGHUP,
// so that the program leaves through its ordinary exit path (and saves its settings)
// instead of dying where it stands. Call once, after the application object exists.
namespace platform {

void QuitOnTerminationSignals();

// True once a termination signal has been taken up by the event loop. A signal that arrives
// while the program is still starting (before the main event loop runs) cannot end a loop;
// the program entry asks this before entering its loop and leaves at once instead.
bool TerminationRequested();

} // namespace platform
