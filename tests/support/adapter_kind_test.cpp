// Which adapters hold an address a tablet can reach, as each system describes its adapters: the
// adapters of pilots' computers, Wi-Fi and Ethernet beside Docker, virtual machines and VPNs.
#include "support/adapter_kind.h"

#include <gtest/gtest.h>

namespace {

// Short names keep the case tables below within one line per adapter.
constexpr AdapterKind kNetwork = AdapterKind::Network;
constexpr AdapterKind kVpn = AdapterKind::Vpn;
constexpr AdapterKind kVirtual = AdapterKind::Virtual;
constexpr AdapterKind kUnusable = AdapterKind::Unusable;

// Linux adapters are told apart by running state, link type, the bridge and tun flags, and
// DEVTYPE. Any adapter that is not running is Unusable, whatever else it is. Bridges are Virtual,
// whether by the bridge flag or by DEVTYPE alone. The tun flag, the wireguard DEVTYPE and the PPP,
// SIT and GRE link types are Vpn. Names such as vboxnet and vmnet are Virtual even with plain
// Ethernet settings.
TEST(AdapterKind, LinuxByFlagsAndSys) {
    struct Case {
        LinuxAdapter adapter;
        AdapterKind kind;
    };
    // Link types as the Linux interface type field numbers them; tun0, wg0 and tailscale0 carry
    // kNone.
    constexpr int kEthernet = 1, kPpp = 512, kSit = 776, kGre = 778, kNone = 65534;
    const Case cases[] = {
        // name, running, type, bridge, tun_flags, DEVTYPE
        {{"wlp2s0", true, kEthernet, false, false, "wlan"}, kNetwork},
        {{"enp3s0", true, kEthernet, false, false, ""}, kNetwork},
        {{"eth0", true, kEthernet, false, false, ""}, kNetwork},      // a veth, as in a container
        {{"enp3s0", false, kEthernet, false, false, ""}, kUnusable},  // cable pulled
        {{"docker0", false, kEthernet, true, false, "bridge"}, kUnusable},  // no container
        {{"docker0", true, kEthernet, true, false, "bridge"}, kVirtual},
        {{"br-5e1f0a", true, kEthernet, true, false, "bridge"}, kVirtual},  // a compose network
        {{"virbr0", true, kEthernet, true, false, "bridge"}, kVirtual},     // libvirt
        {{"lxdbr0", true, kEthernet, false, false, "bridge"}, kVirtual},    // by DEVTYPE alone
        {{"vboxnet0", true, kEthernet, false, false, ""}, kVirtual},        // VirtualBox host-only
        {{"vmnet8", true, kEthernet, false, false, ""}, kVirtual},          // VMware
        {{"tun0", true, kNone, false, true, ""}, kVpn},                     // OpenVPN
        {{"tun0", false, kNone, false, true, ""}, kUnusable},               // down
        {{"tap0", true, kEthernet, false, true, ""}, kVpn},                 // OpenVPN, bridged
        {{"wg0", true, kNone, false, false, "wireguard"}, kVpn},
        {{"tailscale0", true, kNone, false, true, ""}, kVpn},
        {{"ppp0", true, kPpp, false, false, ""}, kVpn},  // PPTP, L2TP
        {{"sit1", true, kSit, false, false, ""}, kVpn},
        {{"gre1", true, kGre, false, false, ""}, kVpn},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinuxAdapterKind(c.adapter), c.kind)
            << c.adapter.name << (c.adapter.running ? " running" : " not running");
    }
}

// Windows adapters are classified by interface type, operational status and names. An adapter that
// is not up is Unusable first. Hyper-V, VirtualBox and VMware adapters are Virtual by description,
// even when renamed to "Ethernet 3". A TAP adapter of Ethernet type is Vpn. The virtual, PPP and
// tunnel interface types are Vpn.
TEST(AdapterKind, WindowsByTypeStatusAndNames) {
    struct Case {
        WindowsAdapter adapter;
        AdapterKind kind;
    };
    constexpr unsigned long kEthernet = 6, kWifi = 71;
    const Case cases[] = {
        // IfType, OperStatus up, FriendlyName, Description
        {{kWifi, true, "Wi-Fi", "Intel(R) Wi-Fi 6 AX201 160MHz"}, kNetwork},
        {{kEthernet, true, "Ethernet", "Realtek PCIe GbE Family Controller"}, kNetwork},
        {{kEthernet, false, "Ethernet", "Realtek PCIe GbE Family Controller"}, kUnusable},
        {{kWifi, false, "Wi-Fi", "Intel(R) Wi-Fi 6 AX201 160MHz"}, kUnusable},
        {{kEthernet, true, "vEthernet (WSL)", "Hyper-V Virtual Ethernet Adapter"}, kVirtual},
        {{kEthernet, true, "vEthernet (Default Switch)", "Hyper-V Virtual Ethernet Adapter #2"},
         kVirtual},
        {{kEthernet, true, "Ethernet 3", "Hyper-V Virtual Ethernet Adapter"}, kVirtual},  // renamed
        {{kEthernet, true, "Ethernet 2", "VirtualBox Host-Only Ethernet Adapter"}, kVirtual},
        {{kEthernet, true, "VMware Network Adapter VMnet8",
          "VMware Virtual Ethernet Adapter for VMnet8"},
         kVirtual},
        {{kEthernet, true, "OpenVPN TAP-Windows6", "TAP-Windows Adapter V9"}, kVpn},
        {{kWindowsVirtual, true, "wg0", "WireGuard Tunnel"}, kVpn},
        {{kWindowsVirtual, true, "Tailscale", "Tailscale Tunnel"}, kVpn},
        {{kWindowsPpp, true, "Office VPN", "WAN Miniport (IKEv2)"}, kVpn},
        {{kWindowsTunnel, true, "Teredo Tunneling Pseudo-Interface", "Teredo"}, kVpn},
        {{kWindowsVirtual, false, "wg0", "WireGuard Tunnel"}, kUnusable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowsAdapterKind(c.adapter), c.kind)
            << c.adapter.friendly_name << (c.adapter.up ? " up" : " not up");
    }
}

// Mac adapters are classified by name and the point-to-point flag. awdl0 and llw0 are Unusable
// even while running. vpn0 is Vpn by the flag alone, while gif0 and tun0 are Vpn without it.
// bridge, vmnet and vboxnet names are Virtual, and en names are Network.
TEST(AdapterKind, MacByNamesAndFlags) {
    struct Case {
        MacAdapter adapter;
        AdapterKind kind;
    };
    const Case cases[] = {
        // name, running, point to point
        {{"en0", true, false}, kNetwork},
        {{"en7", true, false}, kNetwork},  // a USB Ethernet adapter
        {{"en0", false, false}, kUnusable},
        {{"awdl0", true, false}, kUnusable},
        {{"llw0", true, false}, kUnusable},
        {{"utun3", true, true}, kVpn},
        {{"ipsec0", true, true}, kVpn},
        {{"ppp0", true, true}, kVpn},
        {{"gif0", true, false}, kVpn},
        {{"tun0", true, false}, kVpn},
        {{"vpn0", true, true}, kVpn},  // by its flag alone
        {{"utun3", false, true}, kUnusable},
        {{"bridge100", true, false}, kVirtual},  // Internet Sharing, UTM, Parallels
        {{"vmnet8", true, false}, kVirtual},     // VMware Fusion
        {{"vboxnet0", true, false}, kVirtual},
    };
    // The failure message names the adapter and its state so a failing row can be found in the
    // table.
    for (const Case& c : cases) {
        EXPECT_EQ(MacAdapterKind(c.adapter), c.kind)
            << c.adapter.name << (c.adapter.running ? " running" : " not running");
    }
}

}  // namespace
