// The names a request may be addressed to. A web page whose name has been pointed at this computer
// (DNS rebinding) is of the same origin as the server in the browser's eyes: it could read the
// flight and send setters by that name. Names it cannot take over are answered. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The name a request's Host header gives (port removed, in ComparableHostName's form), when the
// server does not answer to it; none when it does. Answered: no Host (empty), an IPv4 address in
// four dotted decimals, an IPv6 address in brackets, "localhost", a single-label name, names ending
// in ".local" or ".home.arpa", `own_host_name` and `allowed_hosts` (both in ComparableHostName's
// form). "127.1", "0x7f.0.0.1" and "2130706433" are names, not addresses.
std::optional<std::string> RefusedHostName(std::string_view host,
                                           const std::vector<std::string>& allowed_hosts,
                                           const std::string& own_host_name);
