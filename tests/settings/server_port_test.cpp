// The server_port setting in each of the HTTP library's forms: what it listens on.
#include "settings/server_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Socket {
    ListenFamily family;
    std::string address;  // empty: every address of the family
    int port;
    std::string text;
};

struct PortCase {
    std::string setting;
    std::vector<Socket> sockets;
};

TEST(ServerPort, EachFormListensWhereTheLibraryWould) {
    const PortCase cases[] = {
        {"1234", {{ListenFamily::IPv4, "", 1234, "1234"}}},
        {"0", {{ListenFamily::IPv4, "", 0, "0"}}},
        {"65535", {{ListenFamily::IPv4, "", 65535, "65535"}}},
        {"08080", {{ListenFamily::IPv4, "", 8080, "8080"}}},  // never octal
        {"+1234", {{ListenFamily::IPv4AndIPv6, "", 1234, "+1234"}}},
        {"127.0.0.1:1234", {{ListenFamily::IPv4, "127.0.0.1", 1234, "127.0.0.1:1234"}}},
        {"0.0.0.0:1234", {{ListenFamily::IPv4, "", 1234, "0.0.0.0:1234"}}},
        {"[::]:1243", {{ListenFamily::IPv6, "", 1243, "[::]:1243"}}},
        {"[::1]:1243", {{ListenFamily::IPv6, "::1", 1243, "[::1]:1243"}}},
        {" [::]:1243 ,\t1244 ",
         {{ListenFamily::IPv6, "", 1243, "[::]:1243"}, {ListenFamily::IPv4, "", 1244, "1244"}}},
    };
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.setting);
        const std::optional<std::vector<ListeningEntry>> entries = ParseServerPort(c.setting);
        ASSERT_TRUE(entries);
        ASSERT_EQ(entries->size(), c.sockets.size());
        for (std::size_t i = 0; i < c.sockets.size(); ++i) {
            const ListeningEntry& entry = (*entries)[i];
            EXPECT_EQ(entry.family, c.sockets[i].family) << i;
            EXPECT_EQ(entry.address ? AddressText(*entry.address) : "", c.sockets[i].address) << i;
            EXPECT_EQ(entry.port, c.sockets[i].port) << i;
            EXPECT_EQ(entry.text, c.sockets[i].text) << i;
        }
    }
    EXPECT_EQ(ServerPortText(*ParseServerPort(" [::]:1243 ,\t01244 ")), "[::]:1243,1244");
}

TEST(ServerPort, AnythingElseIsNotAPort) {
    const std::string not_ports[] = {
        "",         " ",     "65536",  "123456",     "-80",    "0x50",  "80s",
        "80r",      "+",     "++80",   "1234,",      ",1234",  "80 81", "1.2.3:80",
        "1.2.3.4:", "[::1]", "[::1]:", "[zz::1]:80", "::1:80", "x:80"};
    for (const std::string& text : not_ports) {
        EXPECT_FALSE(ParseServerPort(text)) << "'" << text << "'";
    }
}

}  // namespace
