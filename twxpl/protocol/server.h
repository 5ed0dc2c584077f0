// The embedded HTTP server the apps talk to. Main thread only.
#pragma once

// Reads the settings, then starts listening on server_port; nothing when already running.
// A failure to listen is logged and spoken, and leaves the server stopped.
void StartServer();

// Runs the cockpit writes already waiting, refuses new ones, stops the HTTP library and the
// per-frame work. No request runs after it returns. Nothing when stopped.
void StopServer();

// Any thread.
bool ServerRunning();
