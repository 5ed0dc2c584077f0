// What asks twxpl-sim to shut down from outside: SIGINT and SIGTERM on Linux and macOS; Ctrl-C,
// Ctrl-Break and closing the console window on Windows. The main loop looks at the request once
// a frame and shuts down on the main thread, as X-Plane does at exit.
#pragma once

namespace sim {

// Main thread, once at start.
void InstallShutdownSignals();

// Any thread (and a signal handler): from now on ShutdownRequested() is true.
void RequestShutdown();

// Any thread.
bool ShutdownRequested();

}  // namespace sim
