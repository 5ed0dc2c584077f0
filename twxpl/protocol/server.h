// The embedded HTTP server the apps talk to.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/app_requests.h"
#include "settings/settings.h"

// Main thread. Starts listening on the settings' port with those settings; nothing when already
// running or about to. A failure to listen is logged and spoken, and leaves the server stopped.
// While an earlier stop has not ended, the start waits for it at the frames (see ServerFrame)
// and this returns at once: the main thread never waits for a stop. `after_start` runs on the
// main thread once the start has been made or has failed (ServerRunning tells which).
void StartServer(const Settings& settings, std::function<void()> after_start = {});

// Main thread. Runs the cockpit writes already waiting and refuses new ones, then lets the HTTP
// library stop on a thread of its own: requests arriving from now on are answered "503", no write
// is applied after this returns, and the main thread is not held while the library's threads end.
// A start still waiting for an earlier stop is dropped. Nothing when stopped.
void StopServer();

// Main thread, each frame: runs the cockpit writes waiting while the server runs; once a stop has
// ended, logs "TW: Server stopped" and makes the start that waited for it.
void ServerFrame();

// Main thread: logs "TW: Server stopped" for a stop that ended while no frame ran (the plugin was
// disabled), when that has not been logged yet.
void NoteEndedStop();

// Main thread. Waits until the last stop has ended (cutting short the grace of replies on their
// way): afterwards no request runs, no thread of the server is left and the port is free. Logs
// "TW: Server stopped" when that has not been logged yet. For the plugin's own stop.
void FinishStopping();

// Main thread. From a start (also one waiting for a stop to end) until a stop or a failed start.
bool ServerRunning();

// Main thread. The ports the server listens on, one for each entry of the setting's server_port
// in its order; none while it is stopped.
std::vector<int> ListeningPorts();

// Main thread. The last request of an app since the server started; none while it is stopped.
std::optional<AppRequests::Last> LastAppRequest();

// Main thread. The last client allowed_clients refused since the server started; none while it
// is stopped.
std::optional<std::string> LastRefusedClient();
