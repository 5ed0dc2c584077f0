// The embedded HTTP server the apps talk to.
#pragma once

#include <optional>
#include <vector>

#include "protocol/app_requests.h"
#include "settings/settings.h"

// Main thread. Starts listening on the settings' port with those settings; nothing when already
// running. A failure to listen is logged and spoken, and leaves the server stopped.
void StartServer(const Settings& settings);

// Main thread. Runs the cockpit writes already waiting and refuses new ones, then lets the HTTP
// library stop on a thread of its own: requests arriving from now on are answered "503", no write
// is applied after this returns, and the main thread is not held while the library's threads end.
// Nothing when stopped.
void StopServer();

// Main thread. Waits until a stop begun earlier has ended: afterwards no request runs and the port
// is free. "TW: Server stopped" is logged when a stop ends.
void FinishStopping();

// Main thread, each frame: ends a stop whose library has stopped (see FinishStopping).
void FinishStoppingIfDone();

// Any thread.
bool ServerRunning();

// Main thread. The ports the server listens on, one for each entry of the setting's server_port
// in its order; none while it is stopped.
std::vector<int> ListeningPorts();

// Main thread. The last request of an app since the server started; none while it is stopped.
std::optional<AppRequests::Last> LastAppRequest();
