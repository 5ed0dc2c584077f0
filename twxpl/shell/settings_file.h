// Where the settings file lies and reading it: "twxpl.ini" in the folder above the one that holds
// the plugin file. Main thread only: finding the plugin file asks the simulator.
#pragma once

#include <string>

#include "settings/settings.h"

// The settings the file gives, starting from `current` (see ReadSettingsText); `current` itself
// when the file cannot be read. Logs the file's path and what it read.
Settings UpdateServerPort(const Settings& current);

// The separator to put between parts of a path the plugin opens itself.
std::string getDirSeparator();

// A host path ("Disk:sim:plugins" on hosts with ":" separators) in a form the file functions can
// open.
std::string carbonPathToPosixPath(const std::string& path);
