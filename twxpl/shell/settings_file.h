// Where the settings file lies and reading it: "twxpl.ini" in the folder above the one that holds
// the plugin file, in UTF-8 or UTF-16 (see DecodeTextFile). Main thread only: finding the plugin
// file asks the simulator.
#pragma once

#include <string>

#include "settings/settings_text.h"

// The settings the file gives, starting from `current` (see ReadSettingsText); `current` itself
// when there is no file. A file that is there but cannot be read whole (no permission, not a
// regular file, too long, not text) gives `current` with `unreadable_file` saying why. The log
// lines start with the file's path; nothing is logged here: the caller tells the pilot what it
// read when it uses the settings.
SettingsReading UpdateServerPort(const Settings& current);

enum class Saving { Saved, ReadOnly, Failed };

// Sets one key of the settings file (see WithSetting), keeping every other line, comment and line
// end, and the file's encoding; creates the file with only that key when there is none. The file
// is replaced in one step and keeps what ReplaceFileBytes keeps; a file marked read-only is left
// alone. A failure leaves the file as it was. Logs the outcome, and for a read-only file what to
// do. Never for the secret: the value is logged.
Saving SaveSetting(const std::string& key, const std::string& value);
