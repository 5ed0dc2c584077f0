// Addresses as pilots write them and as the system reports them.
#include "support/ip_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IpAddress, ReadsIPv4AsDottedNumbers) {
    // ParseIPv4 gives an empty optional on rejection. bytes holds the four numbers in written
    // order, 192 first and 20 last.
    const std::optional<IpAddress> address = ParseIPv4("192.168.1.20");
    ASSERT_TRUE(address);
    EXPECT_FALSE(address->ipv6);
    EXPECT_EQ(address->bytes[0], 192);
    EXPECT_EQ(address->bytes[3], 20);
    // The rejections cover wrong part counts, a part over 255, empty and non-digit parts, a
    // trailing space, a four-digit part with leading zeros, a sign, and a prefix length.
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1..2.3", "a.b.c.d", "1.2.3.4 ",
                            "0001.2.3.4", "-1.2.3.4", "1.2.3.4/24"}) {
        EXPECT_FALSE(ParseIPv4(bad)) << bad;
    }
}

TEST(IpAddress, ReadsIPv6InEveryTextFormAndWritesItShortest) {
    const std::pair<const char*, const char*> forms[] = {
        {"::", "::"},
        {"::1", "::1"},
        {"2001:DB8:0:0:0:0:0:20", "2001:db8::20"},
        {"2001:db8::0:20", "2001:db8::20"},
        {"fe80::fc:ff:fe00:1", "fe80::fc:ff:fe00:1"},
        {"1:0:0:2:0:0:0:3", "1:0:0:2::3"},       // the longest run of zeros
        {"1:0:0:2:3:0:0:4", "1::2:3:0:0:4"},     // the first of equal runs
        {"1:2:3:4:5:6:0:8", "1:2:3:4:5:6:0:8"},  // a single zero stays
        {"::ffff:192.168.1.20", "::ffff:192.168.1.20"},
        {"::FFFF:c0a8:114", "::ffff:192.168.1.20"},
        {"1:2:3:4:5:6:7::", "1:2:3:4:5:6:7:0"},
    };
    for (const auto& [written, shortest] : forms) {
        const std::optional<IpAddress> address = ParseIPv6(written);
        ASSERT_TRUE(address) << written;
        EXPECT_TRUE(address->ipv6);
        EXPECT_EQ(AddressText(*address), shortest) << written;
    }
    // The rejections cover lone or tripled colons, two "::", seven or nine groups, "::" alongside
    // eight groups, a five-digit group, a non-hex digit, a leading or trailing lone colon, a zone
    // suffix, a short dotted tail, plain IPv4, and brackets.
    for (const char* bad : {"", ":", ":::", "1:::2", "1::2::3", "1:2:3:4:5:6:7",
                            "1:2:3:4:5:6:7:8:9", "1::2:3:4:5:6:7:8", "12345::", "g::", ":1::", "1:",
                            "fe80::1%eth0", "::1.2.3", "1.2.3.4", "[::1]"}) {
        EXPECT_FALSE(ParseIPv6(bad)) << bad;
    }
}

TEST(IpAddress, KnowsTheAddressesAppsCannotUse) {
    EXPECT_TRUE(ParseIPv4("127.0.0.1")->IsLoopback());
    // Any 127.x.x.x address counts as loopback, not only 127.0.0.1.
    EXPECT_TRUE(ParseIPv4("127.1.2.3")->IsLoopback());
    EXPECT_TRUE(ParseIPv6("::1")->IsLoopback());
    EXPECT_FALSE(ParseIPv6("::")->IsLoopback());
    EXPECT_FALSE(ParseIPv4("192.168.1.20")->IsLoopback());
    EXPECT_TRUE(ParseIPv4("0.0.0.0")->IsUnspecified());
    EXPECT_TRUE(ParseIPv6("::")->IsUnspecified());
    EXPECT_TRUE(ParseIPv6("fe80::1")->IsLinkLocal());
    // The link-local prefix covers fe80 through febf. fec0 lies just past it, so both ends of the
    // 10-bit prefix are pinned.
    EXPECT_TRUE(ParseIPv6("febf::1")->IsLinkLocal());
    EXPECT_FALSE(ParseIPv6("fec0::1")->IsLinkLocal());
    EXPECT_FALSE(ParseIPv6("fd00::2")->IsLinkLocal());
    // Equality must take the ipv6 flag into account, not only the bytes.
    EXPECT_NE(*ParseIPv4("0.0.0.1"), *ParseIPv6("::1")) << "the family counts";
}

}  // namespace
