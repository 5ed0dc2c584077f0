#include "shell/address_lines.h"

#include <algorithm>

std::vector<std::string> AddressLines(const std::vector<NetworkAddress>& addresses, int port) {
    const bool reachable_exists =
        std::any_of(addresses.begin(), addresses.end(),
                    [](const NetworkAddress& address) { return !address.loopback; });
    std::vector<std::string> lines;
    for (const NetworkAddress& address : addresses) {
        const std::string line =
            "Apps connect to " + address.text + " port " + std::to_string(port);
        if (address.loopback == !reachable_exists &&
            std::find(lines.begin(), lines.end(), line) == lines.end()) {
            lines.push_back(line);
        }
    }
    if (lines.empty()) {
        lines.push_back("no network");
    }
    return lines;
}
