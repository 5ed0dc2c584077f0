// Settings with which the server must not start although the pilot asks, and how the pilot is
// told: in the log, aloud, and in the menu where the addresses would be. Any thread.
#pragma once

#include <optional>
#include <string>

#include "settings/settings_text.h"

struct StartRefusal {
    std::string log;  // a whole line, "TW: " to "\n"
    std::string spoken;
    std::string menu_item;
};

// A settings file that is there but cannot be read whole, or a line meant for allowed_clients or
// read_only that cannot be read: whom the pilot meant to keep out, or from writing, is not known,
// and starting with the built-in settings (anyone allowed, writes on) would let them in. None
// when the server may start.
std::optional<StartRefusal> RefusedStart(const SettingsReading& reading);
