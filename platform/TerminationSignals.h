#pragma once

// Ends the application's event loops when the process receives SIGTERM, SIGINT or SIGHUP,
// so that the program leaves through its ordinary exit path (and saves its settings)
// instead of dying where it stands. Call once, after the application object exists.
namespace platform {

void QuitOnTerminationSignals();

} // namespace platform
