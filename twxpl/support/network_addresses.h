// The machine's own addresses, as an app on the same network would type one in. Any thread.
#pragma once

#include <string>
#include <vector>

#include "support/ip_address.h"

struct NetworkAddress {
    std::string text;  // "192.168.1.20", "2001:db8::20"
    IpAddress address;
};

// The IPv4 and IPv6 addresses of the network interfaces that are up, in the system's order,
// loopback and link-local ones included.
std::vector<NetworkAddress> LocalAddresses();

// For the systems' lookups: an address from its 4 or 16 bytes in network order.
NetworkAddress NetworkAddressOf(bool ipv6, const void* bytes);
