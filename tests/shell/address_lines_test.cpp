// The lines that tell the pilot which address to type into the app.
#include "shell/address_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

NetworkAddress Address(const std::string& text) {
    const std::optional<IpAddress> address =
        text.find(':') == std::string::npos ? ParseIPv4(text) : ParseIPv6(text);
    EXPECT_TRUE(address) << text;
    // The text is kept as written beside the parsed bytes. The expected lines print this text,
    // even where a socket names the same address in another spelling, such as 2001:DB8:0::0:20.
    return {text, address.value_or(IpAddress{})};
}

// Sets the adapter kind and whether the address carries the default route. The one-argument form
// leaves both at NetworkAddress's defaults, and the first test's expected lines carry no adapter
// note.
NetworkAddress Address(const std::string& text, AdapterKind kind, bool default_route = false) {
    NetworkAddress address = Address(text);
    address.kind = kind;
    address.default_route = default_route;
    return address;
}

// The sockets of a server_port setting, with the ports the server got.
std::vector<ListeningEntry> Listening(const std::string& server_port,
                                      const std::vector<int>& ports) {
    // Parses a server_port setting into its sockets, then fills in the port each one got. For
    // example, "0" becomes a socket on 40123, as a server learns only after binding.
    std::vector<ListeningEntry> entries = ParseServerPort(server_port).value();
    // A count mismatch is reported, but the copy stops at the shorter list, so the case still runs
    // and fails on its lines.
    EXPECT_EQ(entries.size(), ports.size()) << server_port;
    for (std::size_t i = 0; i < entries.size() && i < ports.size(); ++i) {
        entries[i].port = ports[i];
    }
    return entries;
}

// One row of a table: a label printed on failure, the machine's addresses, the server's sockets,
// and the exact lines AddressLines must return, in order.
struct AddressCase {
    const char* what;
    std::vector<NetworkAddress> addresses;
    std::vector<ListeningEntry> listening;
    Lines lines;
};

// Loopback addresses are dropped and duplicate addresses merge into one line. A plain port gets
// only IPv4 lines, "[::]:" gets only IPv6 non-link-local lines in brackets, and "+" gets both. A
// socket bound to one address is named only if the machine has it.
TEST(AddressLines, NameEveryAddressOtherDevicesCanReachOnTheSocketsOfTheServer) {
    const NetworkAddress loopback = Address("127.0.0.1");
    const NetworkAddress ipv6_loopback = Address("::1");
    const NetworkAddress link_local = Address("fe80::fc:ff:fe00:1");
    const NetworkAddress ethernet = Address("192.168.1.20");
    const NetworkAddress wifi = Address("10.0.0.7");
    const NetworkAddress ipv6 = Address("2001:db8::20");
    // Mixes loopback, link-local and global addresses of both families, so each socket family's
    // case shows which ones are skipped.
    const std::vector<NetworkAddress> dual_stack = {loopback, ipv6_loopback, ethernet, link_local,
                                                    ipv6};
    // Expected whenever no reachable address is left, including when a socket's bound address is
    // no longer on the machine.
    const std::string no_network = "No network: connect this computer to the tablet's Wi-Fi";
    // For "[::]:1243,1244", the IPv6 line for 1243 comes before the IPv4 line for 1244, following
    // socket order. When every socket is loopback-only, the line echoes the setting with the space
    // after its comma removed.
    const AddressCase cases[] = {
        {"loopback and Ethernet",
         {loopback, ethernet},
         Listening("1234", {1234}),
         {"Apps connect to 192.168.1.20 port 1234"}},
        {"two networks, in the system's order",
         {wifi, loopback, ethernet},
         Listening("1234", {1234}),
         {"Apps connect to 10.0.0.7 port 1234", "Apps connect to 192.168.1.20 port 1234"}},
        {"the same address on two interfaces",
         {ethernet, ethernet},
         Listening("1234", {1234}),
         {"Apps connect to 192.168.1.20 port 1234"}},
        {"the port the system picked for port 0",
         {ethernet},
         Listening("0", {40123}),
         {"Apps connect to 192.168.1.20 port 40123"}},
        {"loopback only is no network",
         {loopback, ipv6_loopback},
         Listening("1234", {1234}),
         {no_network}},
        {"nothing at all", {}, Listening("1234", {1234}), {no_network}},
        {"an IPv4 port offers no IPv6 address",
         dual_stack,
         Listening("1234", {1234}),
         {"Apps connect to 192.168.1.20 port 1234"}},
        {"an IPv6-only port offers the IPv6 address in brackets, never a link-local one",
         dual_stack,
         Listening("[::]:1243", {1243}),
         {"Apps connect to [2001:db8::20] port 1243"}},
        {"an IPv6-only port and an IPv4 port, each with its own family",
         dual_stack,
         Listening("[::]:1243,1244", {1243, 1244}),
         {"Apps connect to [2001:db8::20] port 1243", "Apps connect to 192.168.1.20 port 1244"}},
        {"a port for IPv4 and IPv6",
         dual_stack,
         Listening("+1234", {1234}),
         {"Apps connect to 192.168.1.20 port 1234", "Apps connect to [2001:db8::20] port 1234"}},
        {"a port on one address of the computer",
         {wifi, ethernet, ipv6},
         Listening("192.168.1.20:1234", {1234}),
         {"Apps connect to 192.168.1.20 port 1234"}},
        {"the same IPv6 address written otherwise",
         dual_stack,
         Listening("[2001:DB8:0::0:20]:1234", {1234}),
         {"Apps connect to [2001:db8::20] port 1234"}},
        {"a port for this computer only",
         dual_stack,
         Listening("127.0.0.1:1234", {1234}),
         {"Apps cannot connect: server_port=127.0.0.1:1234 is for this computer only"}},
        {"every port for this computer only",
         dual_stack,
         Listening("[::1]:1234, 127.0.0.1:1235", {1234, 1235}),
         {"Apps cannot connect: server_port=[::1]:1234,127.0.0.1:1235 is for this computer "
          "only"}},
        {"a loopback port beside one apps reach",
         dual_stack,
         Listening("127.0.0.1:1234,1235", {1234, 1235}),
         {"Apps connect to 192.168.1.20 port 1235"}},
        {"an IPv6-only port on a network without IPv6",
         {loopback, ethernet, link_local},
         Listening("[::]:1243", {1243}),
         {"Apps cannot connect: this computer's network has no address for server_port=[::]:1243"}},
        {"a port on an address the computer no longer has",
         {loopback},
         Listening("192.168.1.20:1234", {1234}),
         {no_network}},
    };
    // A single EXPECT_EQ compares the whole list, order included, so the label names the row that
    // failed.
    for (const AddressCase& c : cases) {
        EXPECT_EQ(AddressLines(c.addresses, c.listening), c.lines) << c.what;
    }
}

// The default route's address leads across all ports, so 1244's IPv4 line precedes 1243's IPv6
// line here. Virtual and VPN adapters are offered only when no plain network address remains, and
// then with a note. Unusable adapters are never offered, unless a socket is bound to them, and
// then the line says the network lacks that address.
TEST(AddressLines, OfferTheDefaultRoutesAddressFirstAndOtherAdaptersOnlyWhenNothingElseIsLeft) {
    const NetworkAddress wifi = Address("192.168.77.5", AdapterKind::Network, true);
    const NetworkAddress ethernet = Address("10.0.0.7", AdapterKind::Network);
    const NetworkAddress ipv6 = Address("2001:db8::5", AdapterKind::Network);
    const NetworkAddress docker = Address("172.17.0.1", AdapterKind::Virtual);
    // Shares its text with docker; only the kind separates a bridge that can be offered as a
    // fallback from one that never is.
    const NetworkAddress docker_without_carrier = Address("172.17.0.1", AdapterKind::Unusable);
    const NetworkAddress vpn = Address("10.8.0.2", AdapterKind::Vpn);
    // Carries the default route yet is still withheld beside ethernet; when only it and docker
    // remain, it is listed first.
    const NetworkAddress vpn_default_route = Address("10.8.0.2", AdapterKind::Vpn, true);
    // A Virtual adapter carrying the default route counts as the computer's network. Beside it,
    // docker, without the route, is dropped.
    const NetworkAddress lan_bridge = Address("192.168.1.20", AdapterKind::Virtual, true);
    const NetworkAddress loopback = Address("127.0.0.1");
    const AddressCase cases[] = {
        {"the default route's address first, whatever the system's order",
         {loopback, ethernet, wifi},
         Listening("1234", {1234}),
         {"Apps connect to 192.168.77.5 port 1234", "Apps connect to 10.0.0.7 port 1234"}},
        {"the default route's address first across the ports",
         {ipv6, wifi},
         Listening("[::]:1243,1244", {1243, 1244}),
         {"Apps connect to 192.168.77.5 port 1244", "Apps connect to [2001:db8::5] port 1243"}},
        {"beside Wi-Fi, no container bridge, VPN or adapter without carrier",
         {docker, vpn, wifi, docker_without_carrier},
         Listening("1234", {1234}),
         {"Apps connect to 192.168.77.5 port 1234"}},
        {"a VPN that carries the default route is not offered",
         {vpn_default_route, ethernet},
         Listening("1234", {1234}),
         {"Apps connect to 10.0.0.7 port 1234"}},
        {"a bridge the computer reaches its network through is its network",
         {docker, lan_bridge},
         Listening("1234", {1234}),
         {"Apps connect to 192.168.1.20 port 1234"}},
        {"nothing else left: the VPN, said as such",
         {loopback, vpn},
         Listening("1234", {1234}),
         {"Apps connect to 10.8.0.2 port 1234 (VPN adapter)"}},
        {"nothing else left: both, the default route's first",
         {docker, vpn_default_route},
         Listening("1234", {1234}),
         {"Apps connect to 10.8.0.2 port 1234 (VPN adapter)",
          "Apps connect to 172.17.0.1 port 1234 (virtual adapter)"}},
        {"a port on the VPN's address",
         {wifi, vpn},
         Listening("10.8.0.2:1234", {1234}),
         {"Apps connect to 10.8.0.2 port 1234 (VPN adapter)"}},
        {"an adapter without carrier, even alone, is no network",
         {loopback, docker_without_carrier},
         Listening("1234", {1234}),
         {"No network: connect this computer to the tablet's Wi-Fi"}},
        {"a port on the address of an adapter without carrier",
         {wifi, docker_without_carrier},
         Listening("172.17.0.1:1234", {1234}),
         {"Apps cannot connect: this computer's network has no address for "
          "server_port=172.17.0.1:1234"}},
    };
    for (const AddressCase& c : cases) {
        EXPECT_EQ(AddressLines(c.addresses, c.listening), c.lines) << c.what;
    }
}

TEST(LocalAddresses, AreTheMachinesOwnWithTheirTextAndBytesAgreeing) {
    const std::vector<NetworkAddress> addresses = LocalAddresses();
    bool loopback_found = false;
    for (const NetworkAddress& address : addresses) {
        // Parses the text back with the family the bytes claim. A text that disagrees with its
        // bytes, or a wrong family flag, then fails as unequal.
        const std::optional<IpAddress> parsed =
            address.address.ipv6 ? ParseIPv6(address.text) : ParseIPv4(address.text);
        EXPECT_EQ(parsed, address.address) << address.text;
        loopback_found =
            loopback_found || (address.text == "127.0.0.1" && address.address.IsLoopback());
    }
    EXPECT_TRUE(loopback_found);
}

}  // namespace
