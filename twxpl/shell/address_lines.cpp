/*
 * Turns this computer's network addresses and the server's listening sockets into the lines
 * telling the pilot where apps connect. AddressLines first asks ConnectLines for Wi-Fi, Ethernet
 * and default-route bridge addresses. Only when none of them matches a socket does it ask again
 * for the remaining kinds, naming their adapter kind. With still nothing, it explains why: sockets
 * for this computer only are checked before a network with no matching address, and that before no
 * network at all.
 */
#include "shell/address_lines.h"

#include <algorithm>

namespace {

constexpr char kNoNetwork[] = "No network: connect this computer to the tablet's Wi-Fi";

// Applied in every pass, so even a fallback line never names an unusable adapter or a loopback,
// link-local or unspecified address.
bool Reachable(const NetworkAddress& address) {
    return address.kind != AdapterKind::Unusable && !address.address.IsLoopback() &&
           !address.address.IsLinkLocal() && !address.address.IsUnspecified();
}

// Wi-Fi and Ethernet; and a bridge the computer reaches its network through, such as Hyper-V's
// external switch or a Linux bridge over the Ethernet port, which the default route shows.
bool Offered(const NetworkAddress& address) {
    return address.kind == AdapterKind::Network ||
           (address.kind == AdapterKind::Virtual && address.default_route);
}

// Said beside an address offered only because no Wi-Fi or Ethernet is left.
const char* KindNote(AdapterKind kind) {
    switch (kind) {
        case AdapterKind::Vpn:
            return " (VPN adapter)";
        case AdapterKind::Virtual:
            return " (virtual adapter)";
        case AdapterKind::Network:
        case AdapterKind::Unusable:
            break;
    }
    return "";
}

// A socket bound to one address accepts only that address; otherwise its family decides, and an
// IPv4-and-IPv6 socket ("+1234") takes both.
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

// The lines of the addresses `take` chooses, those of the default route first; with `note`, each
// says what kind of adapter holds it.
template <typename Take>
std::vector<std::string> ConnectLines(const std::vector<NetworkAddress>& addresses,
                                      const std::vector<ListeningEntry>& listening, Take take,
                                      bool note) {
    std::vector<std::string> lines;
    // The default-route addresses get their own first pass so they come first; within a pass,
    // lines follow socket order, then address order.
    for (const bool default_route : {true, false}) {
        for (const ListeningEntry& socket : listening) {
            for (const NetworkAddress& address : addresses) {
                if (address.default_route != default_route || !Reachable(address) ||
                    !take(address) || !Accepts(socket, address.address)) {
                    continue;
                }
                std::string line = "Apps connect to " + Host(address) + " port " +
                                   std::to_string(socket.port) +
                                   (note ? KindNote(address.kind) : "");
                if (std::find(lines.begin(), lines.end(), line) == lines.end()) {
                    lines.push_back(std::move(line));
                }
            }
        }
    }
    return lines;
}

}  // namespace

std::vector<std::string> AddressLines(const std::vector<NetworkAddress>& addresses,
                                      const std::vector<ListeningEntry>& listening) {
    std::vector<std::string> lines = ConnectLines(addresses, listening, Offered, false);
    if (!lines.empty()) {
        return lines;
    }
    // Exactly the complement of Offered, so VPN adapters and virtual adapters off the default
    // route appear here, each with its note.
    lines = ConnectLines(
        addresses, listening, [](const NetworkAddress& address) { return !Offered(address); },
        true);
    if (!lines.empty()) {
        return lines;
    }
    // all_of is true for an empty list, so the emptiness check keeps "no sockets" from reading as
    // "this computer only".
    const bool this_computer_only =
        !listening.empty() &&
        std::all_of(listening.begin(), listening.end(), [](const ListeningEntry& socket) {
            return socket.address && socket.address->IsLoopback();
        });
    if (this_computer_only) {
        return {"Apps cannot connect: server_port=" + ServerPortText(listening) +
                " is for this computer only"};
    }
    // A reachable address with no line means the sockets want another family or a bound address,
    // e.g. only IPv6 addresses with server_port=1234.
    const bool network = std::any_of(addresses.begin(), addresses.end(), Reachable);
    if (network) {
        return {"Apps cannot connect: this computer's network has no address for server_port=" +
                ServerPortText(listening)};
    }
    return {kNoNetwork};
}
