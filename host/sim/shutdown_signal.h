// SIGINT and SIGTERM ask twxpl-sim to shut down; the main loop looks at the request once a frame
// and shuts down on the main thread, as X-Plane does at exit.
#pragma once

namespace sim {

// Main thread, once at start.
void InstallShutdownSignals();

// Any thread (and the signal handler): from now on ShutdownRequested() is true.
void RequestShutdown();

// Any thread.
bool ShutdownRequested();

}  // namespace sim
