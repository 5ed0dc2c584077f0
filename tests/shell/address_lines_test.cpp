// The lines that tell the pilot which address to type into the app.
#include "shell/address_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct AddressCase {
    const char* what;
    std::vector<NetworkAddress> addresses;
    Lines lines;
};

TEST(AddressLines, NameEveryAddressOtherDevicesCanReach) {
    const NetworkAddress loopback{"127.0.0.1", true};
    const NetworkAddress ethernet{"192.168.1.20", false};
    const NetworkAddress wifi{"10.0.0.7", false};
    const AddressCase cases[] = {
        {"loopback and Ethernet", {loopback, ethernet}, {"Apps connect to 192.168.1.20 port 1234"}},
        {"two networks, in the system's order",
         {wifi, loopback, ethernet},
         {"Apps connect to 10.0.0.7 port 1234", "Apps connect to 192.168.1.20 port 1234"}},
        {"the same address on two interfaces",
         {ethernet, ethernet},
         {"Apps connect to 192.168.1.20 port 1234"}},
        {"loopback only", {loopback}, {"Apps connect to 127.0.0.1 port 1234"}},
        {"nothing at all", {}, {"no network"}},
    };
    for (const AddressCase& c : cases) {
        EXPECT_EQ(AddressLines(c.addresses, 1234), c.lines) << c.what;
    }
}

TEST(LocalAddresses, IncludeTheLoopbackAddressMarkedAsSuch) {
    const std::vector<NetworkAddress> addresses = LocalIPv4Addresses();
    bool loopback_found = false;
    for (const NetworkAddress& address : addresses) {
        EXPECT_EQ(address.loopback, address.text.rfind("127.", 0) == 0) << address.text;
        loopback_found = loopback_found || address.text == "127.0.0.1";
    }
    EXPECT_TRUE(loopback_found);
}

}  // namespace
