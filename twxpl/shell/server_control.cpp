#include "shell/server_control.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "XPLMUtilities.h"
#include "protocol/server.h"
#include "settings/server_port.h"
#include "settings/settings.h"
#include "shell/address_lines.h"
#include "shell/address_watch.h"
#include "shell/connection_item.h"
#include "shell/firewall_advice.h"
#include "shell/plugin_menu.h"
#include "shell/settings_file.h"
#include "shell/start_refusal.h"
#include "support/log.h"
#include "support/network_addresses.h"

namespace {

constexpr std::chrono::seconds kConnectionRefresh{1};

// What the last reading of the settings file gave.
Settings current_settings;
std::vector<std::string> address_lines;  // of the running server
AddressWatch address_watch;
std::string connection_text;  // of the running server
std::string refused_text;     // of the running server; empty before a refusal
AppRequests::Clock::time_point connection_shown;
// Of the running server: the firewall's warning in the connection item.
ConnectionItem connection_item;
// Why the last start asked for was not made, until the settings are read again.
std::optional<StartRefusal> start_refused;

void ShowState() {
    const bool running = ServerRunning();
    std::vector<std::string> lines;
    if (running) {
        lines = address_lines;
    } else if (start_refused) {
        lines = {start_refused->menu_item};
    }
    ShowMenuState(running, current_settings.autostart, lines,
                  running ? connection_text : std::string());
    if (running) {
        ShowRefused(refused_text);
    }
}

// Each start reads the file from the built-in settings: a key the file no longer has is back
// to its default. What the reading tells the pilot is for the start that uses it.
SettingsReading ReadSettings() {
    SettingsReading reading = UpdateServerPort(Settings{});
    current_settings = reading.settings;
    start_refused.reset();
    return reading;
}

void Speak(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        XPLMSpeakString(text.c_str());
    }
}

// The sockets the running server listens on, with the ports it got (the setting may say 0).
std::vector<ListeningEntry> ListeningSockets() {
    std::vector<ListeningEntry> sockets =
        ParseServerPort(current_settings.server_port).value_or(std::vector<ListeningEntry>{});
    const std::vector<int> ports = ListeningPorts();
    if (ports.size() == sockets.size()) {
        for (std::size_t i = 0; i < ports.size(); ++i) {
            sockets[i].port = ports[i];
        }
    }
    return sockets;
}

void LogLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        Log("TW: %s\n", line.c_str());
    }
}

// Once the server listens: the addresses go to the log, and stay in the menu while the server
// runs, following the network.
void ShowStart() {
    address_lines.clear();
    if (ServerRunning()) {
        const std::vector<ListeningEntry> sockets = ListeningSockets();
        std::vector<NetworkAddress> addresses = LocalAddresses();
        address_lines = AddressLines(addresses, sockets);
        LogLines(address_lines);
        address_watch.Start(sockets, std::move(addresses));
        connection_shown = AppRequests::Clock::now();
        connection_item = ConnectionItem{};
        connection_text = ConnectionItemText(std::nullopt, connection_shown);
    }
    ShowState();
}

// The start may follow a stop still under way, at a later frame. The settings' lines are logged
// before it; their surprises are said after what X-Plane says of the start, so that the last
// words on the screen are the ones the pilot must act on.
void StartWith(const SettingsReading& reading) {
    // The log lets only a few lines of a kind through in a minute: lines said once a start (the
    // first request of each address, each refusal) are not repeats of the last start's.
    ForgetLogKinds();
    for (const std::string& line : reading.log) {
        Log("%s", line.c_str());
    }
    address_lines.clear();
    refused_text.clear();
    start_refused = RefusedStart(reading);
    if (start_refused) {
        Log("%s", start_refused->log.c_str());
        XPLMSpeakString(start_refused->spoken.c_str());
        Speak(reading.spoken);
    } else {
        StartServer(current_settings, [spoken = reading.spoken] {
            ShowStart();
            Speak(spoken);
        });
    }
    ShowState();
}

void Stop() {
    StopServer();
    address_watch.Stop();
    ShowState();
}

}  // namespace

void ForgetSettings() {
    current_settings = Settings{};
}

// Without Start with X-Plane, the reading here is only for the check mark: the settings are
// told when the server starts. A file that cannot be read may hold Start with X-Plane: the pilot
// is told now why the server stays stopped.
void EnableServerControl() {
    const SettingsReading reading = ReadSettings();
    if (current_settings.autostart || reading.unreadable_file) {
        StartWith(reading);
    } else {
        ShowState();
    }
}

void DisableServerControl() {
    Stop();
}

void FinishServerControl() {
    address_watch.Stop();
    address_watch.Reap(true);
}

void StartServerFromMenu() {
    if (ServerRunning()) {
        return;
    }
    StartWith(ReadSettings());
}

void StopServerFromMenu() {
    Stop();
}

void ToggleAutostart() {
    const bool autostart = !current_settings.autostart;
    const std::string setting = autostart ? "autostart=1" : "autostart=0";
    switch (SaveSetting("autostart", autostart ? "1" : "0")) {
        case Saving::Saved:
            break;
        case Saving::ReadOnly:
            XPLMSpeakString(("Tarnwing server: Start with X-Plane could not be saved, twxpl.ini "
                             "is read-only. Make it writable, or write " +
                             setting + " in it yourself")
                                .c_str());
            return;
        case Saving::Failed:
            XPLMSpeakString(
                "Tarnwing server: Start with X-Plane could not be saved in twxpl.ini; Log.txt says "
                "why");
            return;
    }
    current_settings.autostart = autostart;
    if (autostart && !ServerRunning()) {
        StartServerFromMenu();
    } else {
        ShowState();
    }
}

void RefreshServerMenu() {
    address_watch.Reap(false);
    if (!ServerRunning()) {
        return;
    }
    if (std::optional<std::vector<std::string>> lines = address_watch.TakeChanged();
        lines && *lines != address_lines) {
        address_lines = std::move(*lines);
        Log("TW: The network changed\n");
        LogLines(address_lines);
        ShowState();
    }
    const AppRequests::Clock::time_point now = AppRequests::Clock::now();
    if (now - connection_shown >= kConnectionRefresh) {
        connection_shown = now;
        if (const std::optional<FirewallAdvice> advice = address_watch.TakeFirewallAdvice()) {
            LogLines(advice->log);
            if (connection_item.Warn(advice->warning)) {
                XPLMSpeakString(SpokenWarning(advice->warning).c_str());
            }
        }
        std::string text =
            connection_item.Text(LastAppRequest(), now, address_watch.OwnAddresses());
        if (text != connection_text) {
            connection_text = std::move(text);
            ShowConnection(connection_text);
        }
        if (const std::optional<std::string> refused = LastRefusedClient();
            refused && RefusedItemText(*refused) != refused_text) {
            refused_text = RefusedItemText(*refused);
            ShowRefused(refused_text);
        }
    }
}
