// The plugin's settings: read from "twxpl.ini" at each server start and handed to the server as
// one value that does not change while it runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A line of the file that limits who gets in or what they may do, and cannot be read.
struct UnreadableGuard {
    int line = 0;         // counted from 1
    std::string key;      // the setting it is meant for: "allowed_clients" or "read_only"
    std::string written;  // what cannot be read, for the pilot (see UnreadableEntryText)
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
    // The first line meant for allowed_clients or read_only that cannot be read: whom the pilot
    // meant to let in, or whether to let them write, is not known, so the server stays stopped.
    std::optional<UnreadableGuard> unreadable_guard;
    std::vector<std::string> allowed_hosts;  // host names requests may be addressed to besides
                                             // those always answered (see AnsweredHost), in
                                             // ComparableHostName's form
    bool read_only = false;                  // SET_ methods write nothing
};
