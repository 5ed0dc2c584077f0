// The menu item that tells the pilot whether an app reaches the server. Any thread, but a
// ConnectionItem is used by one thread at a time.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "protocol/app_requests.h"
#include "support/ip_address.h"

// "No app has connected yet" before the first request; then "Last app request: 192.168.1.23,
// 2 s ago", in minutes from a minute on and in hours from an hour on.
std::string ConnectionItemText(const std::optional<AppRequests::Last>& last,
                               AppRequests::Clock::time_point now);

// "Refused 10.0.0.7 (not in allowed_clients)": a device allowed_clients keeps out, whose app
// otherwise just fails to connect.
std::string RefusedItemText(const std::string& address);

// Whether a request from `address` (as ClientAddressText writes it) came from another device:
// neither a loopback address nor one of the machine's `own`.
bool FromAnotherDevice(const std::string& address, const std::vector<IpAddress>& own);

// The connection item of one server start: the firewall's warning while there is one, until a
// request from another device shows that the network lets apps in; ConnectionItemText otherwise.
class ConnectionItem {
  public:
    // A check's warning, "" when it found nothing to tell. True when the warning is to be said
    // aloud: one not said yet since the start.
    bool Warn(const std::string& warning);

    // What the item says, `last` being the last request since the start and `own` the machine's
    // own addresses.
    std::string Text(const std::optional<AppRequests::Last>& last,
                     AppRequests::Clock::time_point now, const std::vector<IpAddress>& own);

  private:
    std::string warning_;
    std::set<std::string> said_;
};
