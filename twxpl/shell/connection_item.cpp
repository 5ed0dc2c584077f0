/*
 * Builds the connection menu item's texts. A firewall warning is shown until a request arrives
 * from an address that is neither loopback nor one of the machine's own.
 */
#include "shell/connection_item.h"

#include <algorithm>
#include <chrono>

std::string ConnectionItemText(const std::optional<AppRequests::Last>& last,
                               AppRequests::Clock::time_point now) {
    if (!last) {
        return "No app has connected yet";
    }
    using std::chrono::duration_cast;
    // An age from a later timestamp is clamped to zero. The units truncate: 125 s gives "2 min",
    // 7300 s gives "2 h".
    const auto age = now > last->when ? now - last->when : AppRequests::Clock::duration::zero();
    const long long seconds = duration_cast<std::chrono::seconds>(age).count();
    std::string ago;
    if (seconds < 60) {
        ago = std::to_string(seconds) + " s";
    } else if (seconds < 3600) {
        ago = std::to_string(seconds / 60) + " min";
    } else {
        ago = std::to_string(seconds / 3600) + " h";
    }
    return "Last app request: " + last->address + ", " + ago + " ago";
}

std::string RefusedItemText(const std::string& address) {
    return "Refused " + address + " (not in allowed_clients)";
}

bool FromAnotherDevice(const std::string& address, const std::vector<IpAddress>& own) {
    // A colon means IPv6. An address that does not parse counts as not from another device.
    const std::optional<IpAddress> parsed =
        address.find(':') == std::string::npos ? ParseIPv4(address) : ParseIPv6(address);
    return parsed && !parsed->IsLoopback() &&
           std::find(own.begin(), own.end(), *parsed) == own.end();
}

bool ConnectionItem::Warn(const std::string& warning) {
    warning_ = warning;
    // An empty warning clears the item and returns false. A repeated warning shows again but is
    // not said aloud twice.
    return !warning.empty() && said_.insert(warning).second;
}

std::string ConnectionItem::Text(const std::optional<AppRequests::Last>& last,
                                 AppRequests::Clock::time_point now,
                                 const std::vector<IpAddress>& own) {
    // Once cleared, the warning stays cleared until the next Warn.
    if (!warning_.empty() && last && FromAnotherDevice(last->address, own)) {
        warning_.clear();
    }
    return warning_.empty() ? ConnectionItemText(last, now) : warning_;
}
