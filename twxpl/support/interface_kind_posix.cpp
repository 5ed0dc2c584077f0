#include <net/if.h>
#include <sys/stat.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <string_view>

#include "support/interface_kind.h"

namespace {

std::string SysPath(const std::string& device, const char* entry) {
    return "/sys/class/net/" + device + "/" + entry;
}

bool Exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// The file's text; empty when it cannot be read.
std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// DEVTYPE of the uevent file: "wlan", "bridge", "wireguard", ...; empty for plain Ethernet.
std::string DeviceType(const std::string& path) {
    std::ifstream uevent(path);
    constexpr std::string_view kKey = "DEVTYPE=";
    for (std::string line; std::getline(uevent, line);) {
        if (line.compare(0, kKey.size(), kKey) == 0) {
            return line.substr(kKey.size());
        }
    }
    return {};
}

}  // namespace

// Linux: the flags and /sys/class/net, which lists the interfaces of the network namespace /sys
// was mounted in ("ip netns exec" mounts it anew in the namespace it enters). A file that cannot
// be read leaves its fact as plain Ethernet's.
AdapterKind InterfaceKind(const std::string& name, unsigned int flags) {
    LinuxAdapter adapter;
    // An IPv4 address with a label ("eth0:1") is the interface's before the colon.
    adapter.name = name.substr(0, name.find(':'));
    adapter.running = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0;
    const std::string type = FileText(SysPath(adapter.name, "type"));
    std::from_chars(type.data(), type.data() + type.size(), adapter.hardware_type);
    adapter.bridge = Exists(SysPath(adapter.name, "bridge"));
    adapter.tun_or_tap = Exists(SysPath(adapter.name, "tun_flags"));
    adapter.device_type = DeviceType(SysPath(adapter.name, "uevent"));
    return LinuxAdapterKind(adapter);
}
