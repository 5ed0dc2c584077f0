#include "support/adapter_kind.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string_view>

namespace {

bool StartsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view prefix) {
        return text.substr(0, prefix.size()) == prefix;
    });
}

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Windows' adapter names keep the case their driver gives them; a user may rename an adapter.
bool ContainsAnyCaseless(std::string_view text, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(), [&](std::string_view part) {
        return std::search(text.begin(), text.end(), part.begin(), part.end(),
                           [](char a, char b) { return Lower(a) == Lower(b); }) != text.end();
    });
}

// Linux hardware types of tunnels, as if_arp.h numbers them.
constexpr int kLinuxTunnelTypes[] = {
    512,    // ARPHRD_PPP
    768,    // ARPHRD_TUNNEL (IPIP)
    769,    // ARPHRD_TUNNEL6
    776,    // ARPHRD_SIT
    778,    // ARPHRD_IPGRE
    823,    // ARPHRD_IP6GRE
    65534,  // ARPHRD_NONE: tun devices, WireGuard
};

}  // namespace

AdapterKind LinuxAdapterKind(const LinuxAdapter& adapter) {
    if (!adapter.running) {
        return AdapterKind::Unusable;
    }
    if (adapter.tun_or_tap || adapter.device_type == "wireguard" ||
        std::find(std::begin(kLinuxTunnelTypes), std::end(kLinuxTunnelTypes),
                  adapter.hardware_type) != std::end(kLinuxTunnelTypes)) {
        return AdapterKind::Vpn;
    }
    // Docker's, libvirt's and LXD's networks are bridges; VirtualBox's and VMware's host-only
    // adapters are Ethernet devices of their own drivers, known by their names.
    if (adapter.bridge || adapter.device_type == "bridge" ||
        StartsWithAny(adapter.name, {"vboxnet", "vmnet"})) {
        return AdapterKind::Virtual;
    }
    return AdapterKind::Network;
}

AdapterKind WindowsAdapterKind(const WindowsAdapter& adapter) {
    if (!adapter.up) {
        return AdapterKind::Unusable;
    }
    // OpenVPN's TAP adapter calls itself Ethernet.
    if (adapter.type == kWindowsPpp || adapter.type == kWindowsTunnel ||
        adapter.type == kWindowsVirtual ||
        ContainsAnyCaseless(adapter.description, {"TAP-Windows"})) {
        return AdapterKind::Vpn;
    }
    if (StartsWithAny(adapter.friendly_name, {"vEthernet"}) ||
        ContainsAnyCaseless(
            adapter.description,
            {"Hyper-V Virtual Ethernet", "VirtualBox Host-Only", "VMware Virtual Ethernet"})) {
        return AdapterKind::Virtual;
    }
    return AdapterKind::Network;
}

AdapterKind MacAdapterKind(const MacAdapter& adapter) {
    // AirDrop's and Sidecar's links to nearby Apple devices, never the Wi-Fi the tablet is on.
    if (!adapter.running || StartsWithAny(adapter.name, {"awdl", "llw"})) {
        return AdapterKind::Unusable;
    }
    if (adapter.point_to_point ||
        StartsWithAny(adapter.name, {"utun", "ipsec", "ppp", "tun", "tap", "gif", "stf"})) {
        return AdapterKind::Vpn;
    }
    // bridge100 and up: Internet Sharing and the shared networks of virtual machines.
    if (StartsWithAny(adapter.name, {"bridge", "vmnet", "vboxnet"})) {
        return AdapterKind::Virtual;
    }
    return AdapterKind::Network;
}
