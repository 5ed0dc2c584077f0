// Settings with which the server must not start although the pilot asks, and how the pilot is
// told: in the log, aloud, and in the menu where the addresses would be. Any thread.
#pragma once

#include <optional>
#include <string>

#include "settings/settings.h"

struct StartRefusal {
    std::string log;  // a whole line, "TW: " to "\n"
    std::string spoken;
    std::string menu_item;
};

// An allowed_clients entry that cannot be read: whom the pilot meant to let in is not known, and
// starting with anyone allowed would let in the strangers the pilot meant to keep out. None when
// the server may start.
std::optional<StartRefusal> RefusedStart(const Settings& settings);
