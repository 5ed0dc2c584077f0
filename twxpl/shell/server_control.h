// The server as the pilot switches it, from the menu and the entry points. Main thread only.
#pragma once

// Reads the settings file, then starts the server with what it gives; nothing, not even the
// reading, when the server already runs. A key the file lacks keeps its value from the last start.
void StartServerWithSettingsFile();

// Back to the built-in settings, as a freshly loaded plugin has them (XPluginStart).
void ForgetSettings();
