// The server as the pilot switches it, from the menu and the entry points, and the menu that
// shows its state. Each start reads the settings file first, from the built-in settings, and
// tells the pilot what it read: the log's lines once a start, and aloud the surprises an app will
// feel. Main thread only.
#pragma once

// XPluginStart: back to the built-in settings, as a freshly loaded plugin has them.
void ForgetSettings();

// XPluginEnable: reads the settings file for "Start with X-Plane", and starts the server when it
// is on, exactly as "Start server" does; else the reading, only for the check mark, is not told.
void EnableServerControl();

// XPluginDisable: stops the server.
void DisableServerControl();

// XPluginStop, after the server has stopped: ends the thread that follows the network, which
// must not outlive the plugin.
void FinishServerControl();

// The menu's three actions. Starting reads the settings file first; nothing happens, not even
// the reading, when the server already runs. Turning "Start with X-Plane" on also starts the
// server; a choice that cannot be saved is said aloud with what to do.
void StartServerFromMenu();
void StopServerFromMenu();
void ToggleAutostart();

// Each frame: shows the address lines the network now gives (logging a change), and, at most
// once a second, when an app last made a request and which device allowed_clients last refused;
// or, in its place until an app on another device has made one, that the firewall keeps the
// tablets out, logged with what it rests on and said aloud once.
void RefreshServerMenu();
