#include "shell/server_control.h"

#include <string>
#include <vector>

#include "protocol/server.h"
#include "settings/settings.h"
#include "shell/address_lines.h"
#include "shell/plugin_menu.h"
#include "shell/settings_file.h"
#include "support/log.h"
#include "support/network_addresses.h"

namespace {

// What the last reading of the settings file gave: a key the file no longer has keeps its value
// from then.
Settings current_settings;
std::vector<std::string> address_lines;  // of the running server

void ShowState() {
    ShowMenuState(ServerRunning(), current_settings.autostart,
                  ServerRunning() ? address_lines : std::vector<std::string>{});
}

// The addresses go to the log once, and stay in the menu while the server runs.
void ShowStart() {
    const std::vector<int> ports = ListeningPorts();
    address_lines.clear();
    if (!ports.empty()) {
        address_lines = AddressLines(LocalIPv4Addresses(), ports.front());
        for (const std::string& line : address_lines) {
            Log("TW: %s\n", line.c_str());
        }
    }
    ShowState();
}

// The start may follow a stop still under way, at a later frame.
void StartWithCurrentSettings() {
    address_lines.clear();
    StartServer(current_settings, ShowStart);
    ShowState();
}

}  // namespace

void ForgetSettings() {
    current_settings = Settings{};
}

void EnableServerControl() {
    current_settings = UpdateServerPort(current_settings);
    if (current_settings.autostart) {
        StartWithCurrentSettings();
    } else {
        ShowState();
    }
}

void DisableServerControl() {
    StopServer();
    ShowState();
}

void StartServerFromMenu() {
    if (ServerRunning()) {
        return;
    }
    current_settings = UpdateServerPort(current_settings);
    StartWithCurrentSettings();
}

void StopServerFromMenu() {
    StopServer();
    ShowState();
}

void ToggleAutostart() {
    const bool autostart = !current_settings.autostart;
    if (!SaveSetting("autostart", autostart ? "1" : "0")) {
        return;
    }
    current_settings.autostart = autostart;
    if (autostart && !ServerRunning()) {
        StartServerFromMenu();
    } else {
        ShowState();
    }
}
