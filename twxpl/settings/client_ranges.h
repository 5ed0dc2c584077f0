// The clients a pilot lets connect, written as IPv4 addresses and ranges: "192.168.1.0/24,
// 10.0.0.7". Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Each comma-separated entry, blanks around it removed: a dotted address of four numbers 0..255,
// optionally "/" and a prefix length 0..32. Nothing when an entry is not of that form (an empty
// one included), `unreadable` then holding the first such entry, blanks around it removed.
std::optional<std::vector<std::string>> ParseClientRanges(std::string_view text,
                                                          std::string& unreadable);

// The network of an entry ParseClientRanges gave, with the host bits of a range cleared as `ip
// addr` prints a computer's own address: "192.168.1.20/24" is "192.168.1.0/24"; an entry
// without host bits, or a single address, is returned as it is.
std::string ClientNetwork(const std::string& entry);

// The HTTP library's access control list admitting exactly these networks (ClientNetwork's
// form): each also for its clients arriving as IPv6-mapped addresses ("::ffff:192.168.1.23"),
// as IPv4 clients of a port that listens on IPv4 and IPv6 do. Empty for no networks.
std::string AccessControlList(const std::vector<std::string>& networks);
