// The menu item that tells the pilot whether an app reaches the server. Any thread.
#pragma once

#include <optional>
#include <string>

#include "protocol/app_requests.h"

// "No app has connected yet" before the first request; then "Last app request: 192.168.1.23,
// 2 s ago", in minutes from a minute on and in hours from an hour on.
std::string ConnectionItemText(const std::optional<AppRequests::Last>& last,
                               AppRequests::Clock::time_point now);

// "Refused 10.0.0.7 (not in allowed_clients)": a device allowed_clients keeps out, whose app
// otherwise just fails to connect.
std::string RefusedItemText(const std::string& address);
