#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "support/network_addresses.h"

std::vector<NetworkAddress> LocalAddresses() {
    std::vector<NetworkAddress> addresses;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        return addresses;
    }
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        const sockaddr* address = entry->ifa_addr;
        if (address == nullptr || (entry->ifa_flags & IFF_UP) == 0) {
            continue;
        }
        if (address->sa_family == AF_INET) {
            addresses.push_back(
                NetworkAddressOf(false, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr));
        } else if (address->sa_family == AF_INET6) {
            addresses.push_back(
                NetworkAddressOf(true, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr));
        }
    }
    freeifaddrs(interfaces);
    return addresses;
}
