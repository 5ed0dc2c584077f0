// What the pilot is told from what Windows answered about the network and its firewall: each of
// the three ways Windows keeps tablets out has its own words, and nothing is said when tablets
// get in or when an answer that a warning rests on is missing.
#include "shell/firewall_advice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Expected for the unchanged PublicWiFiWithPrivateRules facts, with the network name both in the
// sentence and as a step in the settings path.
const std::string kPublicWiFi =
    "Windows treats the Wi-Fi Home-5G as a public network, and its firewall lets no tablet "
    "reach X-Plane there: Settings > Network & internet > Wi-Fi > Home-5G > Private network";
// On Ethernet the settings path ends at Ethernet, without the network's name.
const std::string kPublicEthernet =
    "Windows treats the Ethernet network Network 3 as a public network, and its firewall lets "
    "no tablet reach X-Plane there: Settings > Network & internet > Ethernet > Private network";
// Expected when an enabled inbound block rule covers X-Plane's TCP port. The rule's quoted name is
// also the step to take in Inbound Rules.
const std::string kBlockRule =
    "Windows Firewall blocks X-Plane with its rule \"X-Plane 12\": Windows Security > Firewall "
    "& network protection > Advanced settings > Inbound Rules > X-Plane 12 > Delete, then Stop "
    "server, Start server and allow X-Plane when Windows asks";
// The profile named in the path follows the network's category, as the private and domain cases
// below show.
const std::string kBlockAllPublic =
    "Windows Firewall blocks every incoming connection on the Wi-Fi Home-5G, a public network: "
    "Windows Security > Firewall & network protection > Public network > untick \"Blocks all "
    "incoming connections\"";

// The pair of rules Windows writes when the pilot answers its question about X-Plane, for TCP and
// UDP.
FirewallRule XPlaneRule(bool allow, long profiles, long protocol = kTcp) {
    FirewallRule rule;
    rule.name = "X-Plane 12";
    rule.allow = allow;
    rule.profiles = profiles;
    rule.protocol = protocol;
    // The cases change only program to make a rule another program's, so program, not application,
    // decides whose rule it is. application is the path the log prints.
    rule.program = RuleProgram::XPlane;
    rule.application = "C:\\X-Plane 12\\X-Plane.exe";
    return rule;
}

// Another program's or any program's rule on TCP ports.
FirewallRule PortRule(bool allow, long profiles, const std::string& ports) {
    FirewallRule rule;
    rule.name = "Port rule";
    rule.allow = allow;
    rule.profiles = profiles;
    rule.protocol = kTcp;
    // Ports stay as text in the firewall's own syntax, so the cases can try lists, ranges with
    // blanks around the dash, and keywords such as RPC.
    rule.local_ports = ports;
    return rule;
}

// The first trap as Windows sets it: a Wi-Fi it was not told about is public, and the pilot
// allowed X-Plane on private networks, the box Windows ticks.
FirewallFacts PublicWiFiWithPrivateRules() {
    // Every optional fact is answered here, so a case can reset() one of them to play a question
    // Windows left unanswered.
    FirewallFacts facts;
    facts.network_name = "Home-5G";
    facts.medium = NetworkMedium::WiFi;
    facts.category = NetworkCategory::Public;
    facts.firewall_enabled = true;
    facts.block_all_inbound = false;
    // False means inbound traffic that no rule names is kept out. Setting it true silences the
    // missing-allow-rule warning.
    facts.inbound_allowed_without_rule = false;
    facts.rules = {XPlaneRule(true, kPrivateProfile), XPlaneRule(true, kPrivateProfile, kUdp)};
    facts.program = "C:\\X-Plane 12\\X-Plane.exe";
    return facts;
}

// ports are the TCP ports tablets need. Reaching one of them is enough, and an empty list leaves
// nothing to warn about.
struct Case {
    const char* what;
    std::function<void(FirewallFacts&)> change;  // to PublicWiFiWithPrivateRules()
    std::string warning;
    std::vector<int> ports = {1234};
};

void AddRule(FirewallFacts& facts, const FirewallRule& rule) {
    // Precondition: rules holds a value, as it does in PublicWiFiWithPrivateRules. Calling -> on
    // an empty optional is undefined behaviour.
    facts.rules->push_back(rule);
}

// An allow rule for X-Plane on public networks with one field that keeps it from counting.
std::function<void(FirewallFacts&)> PublicAllowBut(std::function<void(FirewallRule&)> change) {
    // change is captured by value, so the returned function outlives the lambda passed in. Each
    // call adds the rule beside the private ones already there.
    return [change](FirewallFacts& facts) {
        FirewallRule rule = XPlaneRule(true, kPublicProfile);
        change(rule);
        AddRule(facts, rule);
    };
}

// A block rule for X-Plane on every network, beside an allow rule on every network, with one
// field changed.
std::function<void(FirewallFacts&)> BlockBut(std::function<void(FirewallRule&)> change) {
    return [change](FirewallFacts& facts) {
        FirewallRule rule = XPlaneRule(false, kAllProfiles);
        change(rule);
        // The rules are replaced, not added to, so the block rule faces only an allow rule that
        // would let tablets in by itself. Any warning then comes from the block rule alone.
        facts.rules = {XPlaneRule(true, kAllProfiles), rule};
    };
}

TEST(FirewallAdvice, EachTrapHasItsWordsAndNothingIsSaidWhenTabletsGetIn) {
    // Each case changes fresh default facts in one way and gives the expected warning, where an
    // empty string means nothing is said.
    const Case cases[] = {
        // The public network with an allow rule for private networks only.
        {"public Wi-Fi, X-Plane allowed on private networks", [](FirewallFacts&) {}, kPublicWiFi},
        {"public Ethernet",
         [](FirewallFacts& facts) {
             facts.medium = NetworkMedium::Ethernet;
             facts.network_name = "Network 3";
         },
         kPublicEthernet},
        {"a Wi-Fi Windows does not name", [](FirewallFacts& facts) { facts.network_name.clear(); },
         "Windows treats this computer's Wi-Fi as a public network, and its firewall lets no "
         "tablet reach X-Plane there: Settings > Network & internet > Wi-Fi > your network > "
         "Private network"},
        {"a port rule for private networks",
         [](FirewallFacts& facts) { facts.rules = {PortRule(true, kPrivateProfile, "1234")}; },
         kPublicWiFi},
        {"allowed on public networks too",
         [](FirewallFacts& facts) { AddRule(facts, XPlaneRule(true, kPublicProfile)); }, ""},
        {"allowed on every network",
         [](FirewallFacts& facts) { facts.rules = {XPlaneRule(true, kAllProfiles)}; }, ""},
        {"any program's TCP port 1234 allowed on public networks",
         [](FirewallFacts& facts) { AddRule(facts, PortRule(true, kPublicProfile, "1234")); }, ""},
        {"a range and a list holding the port",
         [](FirewallFacts& facts) {
             // 1234 lies in 1200 - 1300, so blanks around list items and around the dash must not
             // stop a match.
             AddRule(facts, PortRule(true, kPublicProfile, "80, 443,1200 - 1300"));
         },
         ""},
        {"a port rule for other ports",
         [](FirewallFacts& facts) {
             // The range starts at 1235, one past the port, which tests the lower bound.
             AddRule(facts, PortRule(true, kPublicProfile, "80,1235-2000"));
         },
         kPublicWiFi},
        {"a port keyword is Windows' own service's",
         [](FirewallFacts& facts) { AddRule(facts, PortRule(true, kPublicProfile, "RPC")); },
         kPublicWiFi},
        {"the public allow rule is for UDP",
         PublicAllowBut([](FirewallRule& rule) { rule.protocol = kUdp; }), kPublicWiFi},
        {"the public allow rule is for any protocol",
         PublicAllowBut([](FirewallRule& rule) { rule.protocol = kAnyProtocol; }), ""},
        {"the public allow rule is off",
         PublicAllowBut([](FirewallRule& rule) { rule.enabled = false; }), kPublicWiFi},
        {"the public allow rule is outbound",
         PublicAllowBut([](FirewallRule& rule) { rule.inbound = false; }), kPublicWiFi},
        {"the public allow rule is another program's",
         PublicAllowBut([](FirewallRule& rule) { rule.program = RuleProgram::Other; }),
         kPublicWiFi},
        {"the public allow rule is for services",
         PublicAllowBut([](FirewallRule& rule) { rule.service = "*"; }), kPublicWiFi},
        {"the public allow rule is for the local subnet: it may be meant for the tablet",
         PublicAllowBut([](FirewallRule& rule) { rule.remote_addresses = "LocalSubnet"; }), ""},
        {"the private rule is another program's: no rule is X-Plane's",
         [](FirewallFacts& facts) {
             // With no X-Plane rule at all, nothing is said. Only a private-only X-Plane rule
             // triggers the first case's warning.
             for (FirewallRule& rule : *facts.rules) {
                 rule.program = RuleProgram::Other;
             }
         },
         ""},
        {"no rule at all: Windows may still ask", [](FirewallFacts& facts) { facts.rules = {}; },
         ""},
        {"the firewall lets in what no rule names",
         [](FirewallFacts& facts) { facts.inbound_allowed_without_rule = true; }, ""},
        {"a private network",
         [](FirewallFacts& facts) { facts.category = NetworkCategory::Private; }, ""},
        {"a domain network", [](FirewallFacts& facts) { facts.category = NetworkCategory::Domain; },
         ""},
        {"the firewall is off on public networks",
         [](FirewallFacts& facts) { facts.firewall_enabled = false; }, ""},
        {"one of two ports reached is enough",
         [](FirewallFacts& facts) { AddRule(facts, PortRule(true, kPublicProfile, "5678")); },
         "",
         {1234, 5678}},
        {"both ports kept out",
         [](FirewallFacts& facts) { AddRule(facts, PortRule(true, kPublicProfile, "9999")); },
         kPublicWiFi,
         {1234, 5678}},

        // A block rule for X-Plane: it wins over every allow rule.
        {"a block rule beside an allow rule", BlockBut([](FirewallRule&) {}), kBlockRule},
        {"a block rule on a private network",
         [](FirewallFacts& facts) {
             // On a private network a private-profile block rule applies, so the block warning is
             // not only for public networks.
             facts.category = NetworkCategory::Private;
             facts.rules = {XPlaneRule(true, kAllProfiles), XPlaneRule(false, kPrivateProfile)};
         },
         kBlockRule},
        {"a block rule for public networks on a private one",
         [](FirewallFacts& facts) {
             // A block rule for public networks does not cover this private one, and the private
             // allow rules let tablets in.
             facts.category = NetworkCategory::Private;
             AddRule(facts, XPlaneRule(false, kPublicProfile));
         },
         ""},
        {"a block rule for any program on any port and protocol", BlockBut([](FirewallRule& rule) {
             // Any program on any protocol still covers X-Plane's TCP port.
             rule.program = RuleProgram::Any;
             rule.protocol = kAnyProtocol;
         }),
         kBlockRule},
        {"a block rule for UDP", BlockBut([](FirewallRule& rule) { rule.protocol = kUdp; }), ""},
        {"a block rule that is off", BlockBut([](FirewallRule& rule) { rule.enabled = false; }),
         ""},
        {"a block rule for outgoing connections",
         BlockBut([](FirewallRule& rule) { rule.inbound = false; }), ""},
        {"a block rule for another program",
         BlockBut([](FirewallRule& rule) { rule.program = RuleProgram::Other; }), ""},
        {"a block rule for other ports", BlockBut([](FirewallRule& rule) {
             // Port 8080 is not 1234, so this rule misses the port tablets use.
             rule.program = RuleProgram::Any;
             rule.local_ports = "8080";
         }),
         ""},
        {"a block rule for a service",
         BlockBut([](FirewallRule& rule) { rule.service = "Dnscache"; }), ""},
        {"a block rule for some remote addresses",
         BlockBut([](FirewallRule& rule) { rule.remote_addresses = "203.0.113.0/24"; }), ""},
        {"a block rule for some local addresses",
         BlockBut([](FirewallRule& rule) { rule.local_addresses = "10.8.0.2"; }), ""},
        {"a block rule for wired adapters",
         BlockBut([](FirewallRule& rule) { rule.interface_types = "Lan"; }), ""},
        {"a block rule for named adapters",
         BlockBut([](FirewallRule& rule) { rule.interfaces_named = true; }), ""},
        {"a block rule written in other letter case", BlockBut([](FirewallRule& rule) {
             // Letter case and blanks around * do not narrow the rule, so it still covers every
             // adapter and remote address.
             rule.interface_types = "all";
             rule.remote_addresses = " * ";
         }),
         kBlockRule},
        {"a block rule when the firewall is off",
         [](FirewallFacts& facts) {
             // Calling the returned function directly applies the block rule before the firewall
             // is turned off.
             BlockBut([](FirewallRule&) {})(facts);
             facts.firewall_enabled = false;
         },
         ""},

        // All incoming connections blocked on the network's profile.
        {"all incoming blocked on a public network",
         [](FirewallFacts& facts) {
             // Even an allow rule on every network is no help once the profile blocks all inbound
             // connections.
             facts.block_all_inbound = true;
             facts.rules = {XPlaneRule(true, kAllProfiles)};
         },
         kBlockAllPublic},
        {"all incoming blocked on a private network",
         [](FirewallFacts& facts) {
             facts.category = NetworkCategory::Private;
             facts.block_all_inbound = true;
         },
         "Windows Firewall blocks every incoming connection on the Wi-Fi Home-5G, a private "
         "network: Windows Security > Firewall & network protection > Private network > untick "
         "\"Blocks all incoming connections\""},
        {"all incoming blocked on a domain network, Ethernet",
         [](FirewallFacts& facts) {
             // A domain network on Ethernet changes both the medium's words and the profile named
             // in the path.
             facts.category = NetworkCategory::Domain;
             facts.medium = NetworkMedium::Ethernet;
             facts.network_name = "corp.example";
             facts.block_all_inbound = true;
         },
         "Windows Firewall blocks every incoming connection on the Ethernet network corp.example, "
         "a domain network: Windows Security > Firewall & network protection > Domain network > "
         "untick \"Blocks all incoming connections\""},
        {"all incoming blocked when the firewall is off",
         [](FirewallFacts& facts) {
             // With the firewall off, blocking all inbound connections keeps no one out.
             facts.block_all_inbound = true;
             facts.firewall_enabled = false;
         },
         ""},

        // What Windows did not answer.
        {"no category", [](FirewallFacts& facts) { facts.category.reset(); }, ""},
        {"not whether the firewall is on",
         [](FirewallFacts& facts) {
             // With no answer on whether the firewall is on, nothing is said, even though all
             // inbound connections are blocked.
             facts.firewall_enabled.reset();
             facts.block_all_inbound = true;
         },
         ""},
        {"no rules", [](FirewallFacts& facts) { facts.rules.reset(); }, ""},
        {"not the default for incoming connections",
         [](FirewallFacts& facts) { facts.inbound_allowed_without_rule.reset(); }, ""},
        {"not whether all incoming is blocked: the rules still tell",
         [](FirewallFacts& facts) { facts.block_all_inbound.reset(); }, kPublicWiFi},
        {"not whether all incoming is blocked, and a block rule",
         [](FirewallFacts& facts) {
             // A missing answer on blocking all inbound connections does not silence a warning
             // that rests on the rules.
             BlockBut([](FirewallRule&) {})(facts);
             facts.block_all_inbound.reset();
         },
         kBlockRule},
        {"no port other devices reach", [](FirewallFacts&) {}, "", {}},
    };
    // Each case starts from fresh facts, so no change leaks into the next case.
    for (const Case& c : cases) {
        FirewallFacts facts = PublicWiFiWithPrivateRules();
        c.change(facts);
        EXPECT_EQ(AdviseOnFirewall(facts, c.ports).warning, c.warning) << c.what;
    }
}

TEST(FirewallAdvice, TheLogNamesTheRuleAndTheProfileAndWhatCouldNotBeRead) {
    FirewallFacts facts = PublicWiFiWithPrivateRules();
    // Each unread entry is logged after "Windows Firewall check: could not read", even when a
    // warning is still given.
    facts.unread = {"whether the firewall blocks all incoming connections (0x80004001)"};
    std::vector<std::string> log = AdviseOnFirewall(facts, {1234}).log;
    EXPECT_THAT(log, Contains("Windows Firewall check: could not read whether the firewall "
                              "blocks all incoming connections (0x80004001)"));
    // The log line names the rule's action, protocol, ports, profiles and program, so the pilot's
    // setup can be read back from a log.
    EXPECT_THAT(log, Contains("Windows Firewall: no rule lets tablets reach X-Plane or TCP port "
                              "1234 on public networks; the rule \"X-Plane 12\" (allow, TCP, "
                              "local ports any, private networks, program C:\\X-Plane "
                              "12\\X-Plane.exe) lets them in on private ones"));
    // The last log line repeats the warning after "Tablets cannot connect: ".
    EXPECT_EQ(log.back(), "Tablets cannot connect: " + kPublicWiFi);

    // The block rule is added to the same facts, which keep their unread entry.
    BlockBut([](FirewallRule&) {})(facts);
    log = AdviseOnFirewall(facts, {1234}).log;
    EXPECT_THAT(log, Contains("Windows Firewall: the rule \"X-Plane 12\" (block, TCP, local ports "
                              "any, all networks, program C:\\X-Plane 12\\X-Plane.exe) blocks "
                              "X-Plane or TCP port 1234 on public networks, whatever other rules "
                              "allow"));

    // Without the category, no warning is given and no "Tablets cannot connect" line is logged,
    // although the block rule remains.
    facts.category.reset();
    facts.unread = {"the network's category (0x80004001)"};
    const FirewallAdvice untold = AdviseOnFirewall(facts, {1234});
    EXPECT_EQ(untold.warning, "");
    EXPECT_THAT(untold.log, Contains("Windows Firewall check: could not read the network's "
                                     "category (0x80004001)"));
    EXPECT_THAT(untold.log, Not(Contains(HasSubstr("Tablets cannot connect"))));
}

TEST(FirewallAdvice, NamesFromTheNetworkAndTheRulesAreShownOnOneShortLine) {
    FirewallFacts facts = PublicWiFiWithPrivateRules();
    // The newline becomes a blank. The cut falls after "Café " and the 57 x's, which are 62
    // characters or 63 bytes, and before the two-byte é characters, which give way to "...".
    facts.network_name = "Caf\xc3\xa9\n" + std::string(57, 'x') + "\xc3\xa9\xc3\xa9";
    const std::string shown = "Caf\xc3\xa9 " + std::string(57, 'x') + "...";
    EXPECT_EQ(AdviseOnFirewall(facts, {1234}).warning,
              "Windows treats the Wi-Fi " + shown +
                  " as a public network, and its firewall lets no tablet reach X-Plane there: "
                  "Settings > Network & internet > Wi-Fi > " +
                  shown + " > Private network");
}

// Spoken text gets the "Tarnwing server: " prefix, and each " > " in the settings path becomes a
// comma.
TEST(FirewallAdvice, SpokenWarningsReadSettingsPathOut) {
    EXPECT_EQ(SpokenWarning(kPublicWiFi),
              "Tarnwing server: Windows treats the Wi-Fi Home-5G as a public network, and its "
              "firewall lets no tablet reach X-Plane there: Settings, Network & internet, Wi-Fi, "
              "Home-5G, Private network");
}

// The file's text with every run of white space one blank: the readmes wrap their lines.
std::string Flowing(const std::string& path) {
    // Opened in binary so that \r\n arrives as two characters, both of which count as white space
    // below.
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    std::string text;
    for (auto c = std::istreambuf_iterator<char>(file); c != std::istreambuf_iterator<char>();
         ++c) {
        // Tabs do not count as white space. Leading blanks are dropped because nothing is added
        // while text is empty, but a trailing blank may remain.
        const bool blank = *c == ' ' || *c == '\n' || *c == '\r';
        if (!blank) {
            text.push_back(*c);
        } else if (!text.empty() && text.back() != ' ') {
            text.push_back(' ');
        }
    }
    return text;
}

// One set of facts for each of the four warnings: public Wi-Fi, public Ethernet, a block rule, and
// all inbound blocked.
TEST(FirewallAdvice, TheReadmesGiveThePluginsOwnWords) {
    FirewallFacts ethernet = PublicWiFiWithPrivateRules();
    ethernet.medium = NetworkMedium::Ethernet;
    ethernet.network_name = "Network 3";
    FirewallFacts block_rule = PublicWiFiWithPrivateRules();
    BlockBut([](FirewallRule&) {})(block_rule);
    FirewallFacts block_all = PublicWiFiWithPrivateRules();
    block_all.block_all_inbound = true;
    const std::vector<std::string> warnings = {
        AdviseOnFirewall(PublicWiFiWithPrivateRules(), {1234}).warning,
        AdviseOnFirewall(ethernet, {1234}).warning,
        AdviseOnFirewall(block_rule, {1234}).warning,
        AdviseOnFirewall(block_all, {1234}).warning,
    };
    // TWXPL_SOURCE_DIR is a macro holding the source folder's path, and both readmes are read from
    // there.
    for (const char* readme : {"/package/README.txt", "/README.md"}) {
        const std::string text = Flowing(std::string(TWXPL_SOURCE_DIR) + readme);
        for (const std::string& warning : warnings) {
            // Each warning must appear quoted in both readmes, so any change to a warning's words
            // must be made there too.
            EXPECT_THAT(text, HasSubstr("\"" + warning + "\"")) << readme;
        }
    }
}

}  // namespace
