// What kind of network adapter holds an address of the machine: a tablet reaches the computer
// through its Wi-Fi or Ethernet, rarely through a VPN and never through a bridge for virtual
// machines. Each system tells the kind by its own means; the rules here are plain functions of
// what each system reports, so that every system's rules are checked on any. Any thread.
#pragma once

#include <string>

enum class AdapterKind {
    Network,   // Wi-Fi, Ethernet
    Vpn,       // a VPN or another tunnel
    Virtual,   // a bridge or host-only adapter for virtual machines or containers
    Unusable,  // not running (no carrier, switched off), or Apple's peer-to-peer Wi-Fi
};

// Linux: the interface's flags and what /sys/class/net/NAME holds.
struct LinuxAdapter {
    std::string name;         // "wlan0", without an address label (":1")
    bool running = false;     // IFF_UP and IFF_RUNNING: switched on, with a carrier
    int hardware_type = 1;    // "type", ARPHRD_*: 1 for Ethernet and Wi-Fi
    bool bridge = false;      // "bridge/" exists
    bool tun_or_tap = false;  // "tun_flags" exists
    std::string device_type;  // DEVTYPE of "uevent": "wlan", "bridge", "wireguard", ...
};
AdapterKind LinuxAdapterKind(const LinuxAdapter& adapter);

// Windows: an entry of GetAdaptersAddresses.
struct WindowsAdapter {
    unsigned long type = 6;     // IfType, IF_TYPE_*: 6 for Ethernet
    bool up = false;            // OperStatus is IfOperStatusUp
    std::string friendly_name;  // UTF-8: "Wi-Fi", "vEthernet (WSL)"
    std::string description;    // UTF-8: "Hyper-V Virtual Ethernet Adapter"
};
// The IfType numbers the rules look at, as ipifcons.h has them.
constexpr unsigned long kWindowsPpp = 23;
constexpr unsigned long kWindowsVirtual = 53;  // IF_TYPE_PROP_VIRTUAL: Wintun, WireGuard
constexpr unsigned long kWindowsTunnel = 131;
AdapterKind WindowsAdapterKind(const WindowsAdapter& adapter);

// macOS: the interface's name and flags.
struct MacAdapter {
    std::string name;             // "en0", "utun3", "bridge100", "awdl0"
    bool running = false;         // IFF_UP and IFF_RUNNING
    bool point_to_point = false;  // IFF_POINTOPOINT
};
AdapterKind MacAdapterKind(const MacAdapter& adapter);
