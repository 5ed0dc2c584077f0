// The machine's own IPv4 addresses, as an app on the same network would type one in. Any thread.
#pragma once

#include <string>
#include <vector>

struct NetworkAddress {
    std::string text;  // "192.168.1.20"
    bool loopback;     // 127.0.0.0/8: reachable from this machine only
};

// The IPv4 addresses of the network interfaces that are up, in the system's order.
std::vector<NetworkAddress> LocalIPv4Addresses();
