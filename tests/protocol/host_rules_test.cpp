// The Host names the server answers, against DNS rebinding: a name a web page on the Internet can
// point at this computer is refused unless the pilot lists it.
#include "protocol/host_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Kind = RefusedHost::Kind;

// One outcome of RefusedHostName: an empty kind means the request is answered; otherwise it is
// refused and shown holds the text the refusal reports.
struct Expected {
    std::optional<Kind> kind;  // none: answered
    std::string shown;
};

// The answered outcome; its shown text is never compared.
const Expected kAnswered{std::nullopt, ""};

// Folds the optional refusal into an Expected, so answered and refused cases share one table type
// and one equality.
Expected Refusal(const std::string& host, const std::vector<std::string>& allowed,
                 const std::string& own) {
    const std::optional<RefusedHost> refused = RefusedHostName(host, allowed, own);
    return refused ? Expected{refused->kind, refused->shown} : kAnswered;
}

// shown counts only for refusals, so any two answered values are equal whatever their text, and
// refusals of different kinds never are.
bool operator==(const Expected& a, const Expected& b) {
    return a.kind == b.kind && (!a.kind || a.shown == b.shown);
}

// gtest uses this to print a failing value, as "refused rebound.example" or "answered", instead of
// raw bytes.
void PrintTo(const Expected& e, std::ostream* out) {
    *out << (e.kind ? "refused " + e.shown : std::string("answered"));
}

TEST(HostRules, NamesAWebPageCanTakeOverAndAddressesNoAppUsesAreRefused) {
    // The cases show listed names matched regardless of case and only as whole names:
    // "Pilot-PC.fritz.box" is answered, while "sim.example.evil" is refused.
    const std::vector<std::string> allowed = {"sim.example", "pilot-pc.fritz.box"};
    const std::string own = "pilot-pc.example.net";
    // For a refused name, shown drops the port and a trailing dot and lowers the case, so
    // "Rebound.Example.:80" shows "rebound.example". Addresses keep their brackets, and a header
    // that names nothing is shown whole.
    const std::pair<std::string, Expected> cases[] = {
        {"", kAnswered},
        {"127.0.0.1:1234", kAnswered},
        {"192.168.1.20", kAnswered},
        {"[::1]:1234", kAnswered},
        {"[fe80::1]", kAnswered},
        {"[fe80::1%25eth0]:1234", kAnswered},  // a link-local address with its zone, as in a URL
        {"[fe80::1%eth0]", kAnswered},
        {"[2001:db8::20]:1234", kAnswered},
        {"localhost:1234", kAnswered},
        {"LOCALHOST.", kAnswered},
        {"pilot-pc:1234", kAnswered},
        {"2130706433", kAnswered},  // a single-label name
        {"pilot-pc.local:1234", kAnswered},
        {"Pilot-PC.Local.", kAnswered},
        {"pilot-pc.home.arpa", kAnswered},
        {"pilot-pc.example.net:1234", kAnswered},
        {"sim.example:1234", kAnswered},
        {"Pilot-PC.fritz.box", kAnswered},
        {"local", kAnswered},
        {"notlocal", kAnswered},
        {"rebound.example:1234", {Kind::Name, "rebound.example"}},
        {"Rebound.Example.:80", {Kind::Name, "rebound.example"}},
        {"127.1:1234", {Kind::Name, "127.1"}},
        {"0x7f.0.0.1", {Kind::Name, "0x7f.0.0.1"}},
        {"127.0.0.1.nip.io", {Kind::Name, "127.0.0.1.nip.io"}},
        {"evil.local.example", {Kind::Name, "evil.local.example"}},
        {"example.notlocal", {Kind::Name, "example.notlocal"}},
        {"sim.example.evil", {Kind::Name, "sim.example.evil"}},
        {"localhost:port", {Kind::Name, "localhost:port"}},
        {"a b", {Kind::Name, "a b"}},
        // Addresses that reach this computer although no app is given them.
        {"0.0.0.0:1234", {Kind::Address, "0.0.0.0"}},
        {"0.1.2.3", {Kind::Address, "0.1.2.3"}},
        {"[::]:1234", {Kind::Address, "[::]"}},
        {"[::ffff:7f00:1]:1234", {Kind::Address, "[::ffff:7f00:1]"}},
        {"[::ffff:192.168.1.20]", {Kind::Address, "[::ffff:192.168.1.20]"}},
        {"[::127.0.0.1]:1234", {Kind::Address, "[::127.0.0.1]"}},
        {"[::7f00:1]", {Kind::Address, "[::7f00:1]"}},
        // Host headers that name nothing.
        {":1234", {Kind::NoHost, ":1234"}},
        {"[::1", {Kind::NoHost, "[::1"}},
        {"[not-an-address]:1234", {Kind::NoHost, "[not-an-address]:1234"}},
        {"[::1]x", {Kind::NoHost, "[::1]x"}},
        {"[::1%25eth0]", {Kind::NoHost, "[::1%25eth0]"}},  // a zone only on link-local addresses
        {"[fe80::1%25]", {Kind::NoHost, "[fe80::1%25]"}},
        {"[fe80::1%25eth 0]", {Kind::NoHost, "[fe80::1%25eth 0]"}},
    };
    // Streaming the host names the failing case, since all the cases fail on this one source line.
    for (const auto& [host, expected] : cases) {
        EXPECT_EQ(Refusal(host, allowed, own), expected) << host;
    }
    // With an empty list and no name of its own, even the name that was answered above as its own
    // name is refused.
    EXPECT_EQ(Refusal("pilot-pc.example.net", {}, ""),
              (Expected{Kind::Name, "pilot-pc.example.net"}))
        << "without a host name of its own the computer answers none";
}

}  // namespace
