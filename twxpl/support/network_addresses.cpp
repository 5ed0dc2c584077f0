/*
 * Builds a NetworkAddress from raw bytes, copying 16 for IPv6 or 4 for IPv4, then derives its
 * text; default_route is left false for callers.
 */
#include "support/network_addresses.h"

#include <cstring>

NetworkAddress NetworkAddressOf(bool ipv6, const void* bytes, AdapterKind kind) {
    NetworkAddress address;
    address.address.ipv6 = ipv6;
    std::memcpy(address.address.bytes.data(), bytes, ipv6 ? 16 : 4);
    address.text = AddressText(address.address);
    address.kind = kind;
    return address;
}
