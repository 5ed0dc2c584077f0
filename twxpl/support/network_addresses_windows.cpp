/*
 * Lists the IPv4 and IPv6 unicast addresses of each adapter from the system's adapter list,
 * skipping anycast, multicast and DNS-server entries, and tags each with its adapter's kind. Only
 * IPv4 addresses of the adapter whose index equals DefaultRouteAdapter are marked as the default
 * route.
 */
#include "support/adapters_windows.h"

#include <ws2tcpip.h>

#include <string>
#include <vector>

#include "support/network_addresses.h"

std::vector<NetworkAddress> LocalAddresses() {
    std::vector<NetworkAddress> addresses;
    const std::vector<unsigned char> list =
        AdapterList(GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER);
    if (list.empty()) {
        return addresses;
    }
    // Zero is taken as no default route, so then no address is marked.
    const DWORD default_route = DefaultRouteAdapter();
    for (const IP_ADAPTER_ADDRESSES* adapter =
             reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(list.data());
         adapter != nullptr; adapter = adapter->Next) {
        // The kind is found once per adapter and shared by all its addresses.
        const AdapterKind kind = KindOf(*adapter);
        for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress;
             unicast != nullptr; unicast = unicast->Next) {
            const sockaddr* address = unicast->Address.lpSockaddr;
            if (address == nullptr) {
                continue;
            }
            if (address->sa_family == AF_INET) {
                NetworkAddress found = NetworkAddressOf(
                    false, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, kind);
                found.default_route = default_route != 0 && adapter->IfIndex == default_route;
                addresses.push_back(std::move(found));
            } else if (address->sa_family == AF_INET6) {
                addresses.push_back(NetworkAddressOf(
                    true, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, kind));
            }
        }
    }
    return addresses;
}
