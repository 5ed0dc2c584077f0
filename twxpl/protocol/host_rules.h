// The names and addresses a request may be addressed to. A web page whose name has been pointed at
// this computer (DNS rebinding) is of the same origin as the server in the browser's eyes: it
// could read the flight and send setters by that name. Names it cannot take over, and the
// addresses apps connect by, are answered. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RefusedHost {
    enum class Kind {
        Name,     // a name a web page may have pointed here
        Address,  // an address no app connects by: 0.0.0.0, [::], IPv4 in IPv6 form
        NoHost,   // a Host header that names nothing: ":1234", "[::1"
    };
    Kind kind;
    std::string shown;  // the name in ComparableHostName's form; else the address or the header
};

// Why the server does not answer a request with this Host header (port removed); none when it
// does. Answered: no Host (empty); an IPv4 address in four dotted decimals outside 0.0.0.0/8; an
// IPv6 address in brackets, a link-local one with its zone ("[fe80::1%25eth0]"), but not the
// unspecified address nor an IPv4 address in IPv6 form (mapped "::ffff:a.b.c.d" or compatible
// "::a.b.c.d"); "localhost", a single-label name, names ending in ".local" or ".home.arpa",
// `own_host_name` and `allowed_hosts` (both in ComparableHostName's form). "127.1", "0x7f.0.0.1"
// and "2130706433" are names, not addresses.
std::optional<RefusedHost> RefusedHostName(std::string_view host,
                                           const std::vector<std::string>& allowed_hosts,
                                           const std::string& own_host_name);
