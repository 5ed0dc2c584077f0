// The server_port setting: where the HTTP library listens, in the library's own forms. Any
// thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/ip_address.h"

enum class ListenFamily { IPv4, IPv6, IPv4AndIPv6 };

// One entry of the setting, one listening socket of the library.
struct ListeningEntry {
    ListenFamily family = ListenFamily::IPv4;
    std::optional<IpAddress> address;  // none: every address of the family
    int port = 0;                      // 0: a free port the system picks, another at every start
    std::string text;                  // as handed to the library: "1234", "+1234",
                                       // "127.0.0.1:1234", "[::]:1234"
};

// The comma-separated entries of a server_port value, each (blanks around it allowed) one of
// "PORT" (IPv4, every address), "+PORT" (IPv4 and IPv6), "a.b.c.d:PORT" and "[IPv6]:PORT", with
// PORT a decimal number 0..65535. Nothing when an entry is of none of these forms, or there is
// none.
std::optional<std::vector<ListeningEntry>> ParseServerPort(std::string_view text);

// The entries' texts joined by ",": the value the library is handed.
std::string ServerPortText(const std::vector<ListeningEntry>& entries);
