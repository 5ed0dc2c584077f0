// Where the settings file lies and reading it: "twxpl.ini" in the folder above the one that holds
// the plugin file, in UTF-8 or, as Notepad saves "Unicode", UTF-16 with a byte-order mark. Main
// thread only: finding the plugin file asks the simulator.
#pragma once

#include <string>

#include "settings/settings.h"

// The settings the file gives, starting from `current` (see ReadSettingsText); `current` itself
// when the file cannot be read. Logs the file's path and what it read.
Settings UpdateServerPort(const Settings& current);

// Sets one key of the settings file (see WithSetting), keeping every other line, comment and line
// end, and the file's encoding; creates the file with only that key when there is none. The file
// is replaced in one step and keeps what ReplaceFileBytes keeps; a read-only file is left alone.
// A failure (logged) leaves the file as it was. Never for the secret: the value is logged.
bool SaveSetting(const std::string& key, const std::string& value);
