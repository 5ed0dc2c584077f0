// The plugin's settings and the reader of "twxpl.ini", the file in the folder above the one that
// holds the plugin file. The settings change only on the main thread while the server is
// stopped; HTTP workers read them while it runs.
#pragma once

#include <string>

extern std::string server_port;       // handed to the HTTP library unchanged
extern float r22_prop_design_rpm;     // the R22 rotor RPM that counts as 100 %
extern std::string signature_secret;  // the key the apps check reply signatures with

// Main thread, server stopped: reads the settings file; keys it lacks keep their values.
void UpdateServerPort();

// The separator to put between parts of a path the plugin opens itself.
std::string getDirSeparator();

// A host path ("Disk:sim:plugins" on hosts with ":" separators) in a form fopen can open.
std::string carbonPathToPosixPath(const std::string& path);
