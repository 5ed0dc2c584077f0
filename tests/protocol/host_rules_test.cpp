// The Host names the server answers, against DNS rebinding: a name a web page on the Internet can
// point at this computer is refused unless the pilot lists it.
#include "protocol/host_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(HostRules, NamesAWebPageCanTakeOverAreRefusedAndAddressesAnswered) {
    const std::vector<std::string> allowed = {"sim.example", "pilot-pc.fritz.box"};
    const std::string own = "pilot-pc.example.net";
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"", std::nullopt},
        {"127.0.0.1:1234", std::nullopt},
        {"192.168.1.20", std::nullopt},
        {"[::1]:1234", std::nullopt},
        {"[fe80::1]", std::nullopt},
        {"localhost:1234", std::nullopt},
        {"LOCALHOST.", std::nullopt},
        {"pilot-pc:1234", std::nullopt},
        {"2130706433", std::nullopt},  // a single-label name
        {"pilot-pc.local:1234", std::nullopt},
        {"Pilot-PC.Local.", std::nullopt},
        {"pilot-pc.home.arpa", std::nullopt},
        {"pilot-pc.example.net:1234", std::nullopt},
        {"sim.example:1234", std::nullopt},
        {"Pilot-PC.fritz.box", std::nullopt},
        {"rebound.example:1234", "rebound.example"},
        {"Rebound.Example.:80", "rebound.example"},
        {"127.1:1234", "127.1"},
        {"0x7f.0.0.1", "0x7f.0.0.1"},
        {"127.0.0.1.nip.io", "127.0.0.1.nip.io"},
        {"local", std::nullopt},
        {"evil.local.example", "evil.local.example"},
        {"notlocal", std::nullopt},
        {"example.notlocal", "example.notlocal"},
        {"sim.example.evil", "sim.example.evil"},
        {"[::1", "[::1"},
        {"[not-an-address]:1234", "[not-an-address]:1234"},
        {"[::1]x", "[::1]x"},
        {"localhost:port", "localhost:port"},
        {"a b", "a b"},
    };
    for (const auto& [host, refused] : cases) {
        EXPECT_EQ(RefusedHostName(host, allowed, own), refused) << host;
    }
    EXPECT_EQ(RefusedHostName("pilot-pc.example.net", {}, ""), "pilot-pc.example.net")
        << "without a host name of its own the computer answers none";
}

}  // namespace
