// The text of the settings file, one "key=value" a line, read as a pilot may have written it:
// Windows, Unix or old Mac line ends, a UTF-8 byte-order mark, blanks around keys and values,
// comment lines starting with "#" or ";", a comment after a value (blanks, then "#" or ";"), a
// value in double quotes, no line end after the last line. Only a line's first "=" separates key
// and value.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"

// A settings file that is there but cannot be read whole: what the pilot meant is not known, so
// the server stays stopped.
struct UnreadableFile {
    std::string problem;  // "twxpl.ini is a folder, not a file"
    std::string advice;   // what to do about it
};

// What a reading of the settings gave, and what the pilot is to be told of it.
struct SettingsReading {
    Settings settings;
    std::optional<UnreadableFile> unreadable_file;
    std::vector<std::string> log;  // whole lines, "TW: " to "\n", in the order of the file
    // The surprises an app will feel, to be said aloud: a port or a secret other than the pilot
    // probably meant, as the last line of its key leaves it.
    std::vector<std::string> spoken;
};

// Any thread. The settings the text gives, starting from `current`: a key the text lacks keeps
// its value there. Keys match in any letter case. The log names each setting it takes (never the
// secret's value), and, with its line number, each line it cannot use, whose key then keeps its
// value, and each value taken that the pilot may not have meant. A line meant for allowed_clients
// or read_only (or whose key nearly names one: "allowed-clients", "readonly", "allowed_clients:")
// that cannot be read is kept in `unreadable_guard`.
SettingsReading ReadSettingsText(const std::string& text, const Settings& current);

// Any thread. The text with `key` set to `value`: the value of the last line that sets the key
// (the one that counts) is replaced, quotes included, and every other byte stays as it was, a
// comment after the value too; without such a line, "key=value" becomes the last line, ending as
// the text's lines end.
std::string WithSetting(const std::string& text, const std::string& key, const std::string& value);

// Any thread. How the texts for the pilot name an entry of `key` that cannot be read:
// "allowed_clients entry \"10.0.0.300\"", or "an empty allowed_clients entry"; a long entry is cut.
std::string UnreadableEntryText(const char* key, const std::string& entry);
