/*
 * Checks that ClientAddressText shows an address given as IPv4-mapped IPv6 by its plain IPv4 form,
 * matching the prefix in either letter case, and passes other IPv6 addresses, loopback and the
 * empty string through unchanged.
 */
#include "protocol/client_address.h"

#include <gtest/gtest.h>

namespace {

TEST(ClientAddress, AnIPv4ClientArrivingIPv6MappedIsNamedByItsIPv4Address) {
    const std::pair<const char*, const char*> cases[] = {
        {"192.168.1.23", "192.168.1.23"},
        {"::ffff:192.168.1.23", "192.168.1.23"},
        {"::FFFF:192.168.1.23", "192.168.1.23"},
        {"2001:db8::23", "2001:db8::23"},
        {"::1", "::1"},
        {"", ""},
    };
    for (const auto& [reported, shown] : cases) {
        EXPECT_EQ(ClientAddressText(reported), shown) << reported;
    }
}

}  // namespace
