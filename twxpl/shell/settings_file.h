// Where the settings file lies and reading it: "twxpl.ini" in the folder above the one that holds
// the plugin file. Main thread only: finding the plugin file asks the simulator.
#pragma once

#include <string>

#include "settings/settings.h"

// The settings the file gives, starting from `current` (see ReadSettingsText); `current` itself
// when the file cannot be read. Logs the file's path and what it read.
Settings UpdateServerPort(const Settings& current);

// Sets one key of the settings file (see WithSetting), keeping every other line, comment and line
// end; creates the file with only that key when there is none. The file is replaced in one step,
// so that a failure (logged) leaves it as it was. Never for the secret: the value is logged.
bool SaveSetting(const std::string& key, const std::string& value);
