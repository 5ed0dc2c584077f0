// The machine's own addresses, as an app on the same network would type one in. Any thread.
#pragma once

#include <string>
#include <vector>

#include "support/adapter_kind.h"
#include "support/ip_address.h"

struct NetworkAddress {
    std::string text;  // "192.168.1.20", "2001:db8::20"
    IpAddress address;
    AdapterKind kind = AdapterKind::Network;  // of the adapter that holds it
    bool default_route = false;  // the system reaches the network beyond the machine from it
};

// The IPv4 and IPv6 addresses of the network adapters, in the system's order, loopback and
// link-local ones and those of adapters not running included.
std::vector<NetworkAddress> LocalAddresses();

// For the systems' lookups: an address from its 4 or 16 bytes in network order.
NetworkAddress NetworkAddressOf(bool ipv6, const void* bytes, AdapterKind kind);

// An address outside every network (TEST-NET-1, RFC 5737), routed as the Internet is: the system
// is asked which way it would send there, and nothing is ever sent.
constexpr unsigned char kOutsideAddress[4] = {192, 0, 2, 1};
