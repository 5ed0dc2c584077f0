// The plugin's settings: read from "twxpl.ini" at each server start and handed to the server as
// one value that does not change while it runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

// An entry of a setting that cannot be read, with the number of its line in the file.
struct UnreadableEntry {
    int line = 0;
    std::string entry;  // blanks around it removed; empty for an empty entry
};

struct Settings {
    std::string server_port = "1234";             // checked, in the HTTP library's form
                                                  // (see ParseServerPort)
    float r22_prop_design_rpm = 530.0f;           // the R22 rotor RPM that counts as 100 %
    std::string signature_secret = "cupOfCheer";  // the apps know this one; never logged
    bool autostart = false;                       // the server starts when the plugin is enabled
    std::vector<std::string> allowed_clients;     // IPv4 addresses and networks
                                                  // ("192.168.1.0/24") that may connect; empty:
                                                  // any
    // The first allowed_clients entry that cannot be read, on any of the key's lines: whom the
    // pilot meant to let in is not known, so the server stays stopped.
    std::optional<UnreadableEntry> unreadable_allowed_clients;
    std::vector<std::string> allowed_hosts;  // host names requests may be addressed to besides
                                             // those always answered (see AnsweredHost), in
                                             // ComparableHostName's form
    bool read_only = false;                  // SET_ methods write nothing
};
