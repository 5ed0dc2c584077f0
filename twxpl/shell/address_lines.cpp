#include "shell/address_lines.h"

#include <algorithm>

namespace {

constexpr char kNoNetwork[] = "No network: connect this computer to the tablet's Wi-Fi";

bool Reachable(const IpAddress& address) {
    return !address.IsLoopback() && !address.IsLinkLocal() && !address.IsUnspecified();
}

bool Accepts(const ListeningEntry& socket, const IpAddress& address) {
    if (socket.address) {
        return *socket.address == address;
    }
    switch (socket.family) {
        case ListenFamily::IPv4:
            return !address.ipv6;
        case ListenFamily::IPv6:
            return address.ipv6;
        case ListenFamily::IPv4AndIPv6:
            return true;
    }
    return false;
}

std::string Host(const NetworkAddress& address) {
    return address.address.ipv6 ? "[" + address.text + "]" : address.text;
}

}  // namespace

std::vector<std::string> AddressLines(const std::vector<NetworkAddress>& addresses,
                                      const std::vector<ListeningEntry>& listening) {
    std::vector<std::string> lines;
    for (const ListeningEntry& socket : listening) {
        for (const NetworkAddress& address : addresses) {
            if (!Reachable(address.address) || !Accepts(socket, address.address)) {
                continue;
            }
            std::string line =
                "Apps connect to " + Host(address) + " port " + std::to_string(socket.port);
            if (std::find(lines.begin(), lines.end(), line) == lines.end()) {
                lines.push_back(std::move(line));
            }
        }
    }
    if (!lines.empty()) {
        return lines;
    }
    const bool this_computer_only =
        !listening.empty() &&
        std::all_of(listening.begin(), listening.end(), [](const ListeningEntry& socket) {
            return socket.address && socket.address->IsLoopback();
        });
    if (this_computer_only) {
        return {"Apps cannot connect: server_port=" + ServerPortText(listening) +
                " is for this computer only"};
    }
    const bool network =
        std::any_of(addresses.begin(), addresses.end(),
                    [](const NetworkAddress& address) { return Reachable(address.address); });
    if (network) {
        return {"Apps cannot connect: this computer's network has no address for server_port=" +
                ServerPortText(listening)};
    }
    return {kNoNetwork};
}
