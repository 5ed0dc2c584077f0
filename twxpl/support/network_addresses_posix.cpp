/*
 * Lists the machine's IPv4 and IPv6 addresses from getifaddrs, tagging each with its interface's
 * kind and whether it is the default route's source. DefaultRouteAddress finds that source by
 * connecting a UDP socket toward kOutsideAddress and reading back its local address; connecting a
 * datagram socket sends nothing. Only IPv4 is probed this way.
 */
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/interface_kind.h"
#include "support/network_addresses.h"

namespace {

// The source address of the default route: the one a UDP socket gets when connected towards the
// outside, which sends nothing. None without a route there.
std::optional<IpAddress> DefaultRouteAddress() {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0) {
        return std::nullopt;
    }
    sockaddr_in outside{};
    outside.sin_family = AF_INET;
    // connect needs a port, but no datagram is ever sent to it.
    outside.sin_port = htons(9);
    std::memcpy(&outside.sin_addr, kOutsideAddress, sizeof(kOutsideAddress));
    sockaddr_in source{};
    socklen_t size = sizeof(source);
    std::optional<IpAddress> address;
    if (connect(probe, reinterpret_cast<const sockaddr*>(&outside), sizeof(outside)) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&source), &size) == 0 &&
        source.sin_family == AF_INET) {
        address = NetworkAddressOf(false, &source.sin_addr, AdapterKind::Network).address;
    }
    close(probe);
    return address;
}

}  // namespace

std::vector<NetworkAddress> LocalAddresses() {
    std::vector<NetworkAddress> addresses;
    ifaddrs* interfaces = nullptr;
    // On failure the list is returned empty before the route is probed.
    if (getifaddrs(&interfaces) != 0) {
        return addresses;
    }
    const std::optional<IpAddress> default_route = DefaultRouteAddress();
    // Each interface's kind, asked for once: most have an IPv4 and one or two IPv6 addresses.
    std::vector<std::pair<std::string, AdapterKind>> kinds;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        const sockaddr* address = entry->ifa_addr;
        // Entries with no address or of another family, such as link-layer ones, are skipped.
        if (address == nullptr ||
            (address->sa_family != AF_INET && address->sa_family != AF_INET6)) {
            continue;
        }
        auto known = std::find_if(kinds.begin(), kinds.end(),
                                  [&](const auto& kind) { return kind.first == entry->ifa_name; });
        if (known == kinds.end()) {
            // The first address of an interface records its kind; later ones reuse it. end() - 1
            // is the entry just added.
            kinds.emplace_back(entry->ifa_name, InterfaceKind(entry->ifa_name, entry->ifa_flags));
            known = kinds.end() - 1;
        }
        const AdapterKind kind = known->second;
        NetworkAddress found =
            address->sa_family == AF_INET
                ? NetworkAddressOf(false, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr,
                                   kind)
                : NetworkAddressOf(true, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr,
                                   kind);
        // Without a default route nothing is marked.
        found.default_route = default_route && found.address == *default_route;
        addresses.push_back(std::move(found));
    }
    // Every field used has been copied into addresses, so the system's list can be freed.
    freeifaddrs(interfaces);
    return addresses;
}
