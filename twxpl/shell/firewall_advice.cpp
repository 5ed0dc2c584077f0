#include "shell/firewall_advice.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "support/text.h"

namespace {

// Network and rule names and a rule's fields come from whoever named the network or made the
// rule: a name is shown as long as a menu item can hold it, a field for the log as long as a path.
constexpr std::size_t kNameMax = 64;
constexpr std::size_t kFieldMax = 260;

// `text` as one line of at most `max` bytes, cut on a character boundary.
std::string Shown(const std::string& text, std::size_t max = kNameMax) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        shown.push_back(byte < 0x20 || byte == 0x7f ? ' ' : c);
    }
    if (shown.size() <= max) {
        return shown;
    }
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xc0) == 0x80) {
        --end;
    }
    return shown.substr(0, end) + "...";
}

bool EqualsCaseless(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool AnyOf(const std::string& value, std::string_view any) {
    const std::string_view trimmed = TrimBlanks(value);
    return trimmed.empty() || EqualsCaseless(trimmed, any);
}

std::optional<int> PortNumber(std::string_view text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < 0 || number > 65535) {
        return std::nullopt;
    }
    return number;
}

// A rule's local ports: "*" (or nothing) for all, else ports and ranges separated by commas.
// A keyword ("RPC", "Teredo", "IPHTTPS") is a port Windows picks for a service of its own.
bool PortListed(const std::string& local_ports, int port) {
    if (AnyOf(local_ports, "*")) {
        return true;
    }
    for (const std::string& entry : split(local_ports, ",")) {
        const std::string_view item = TrimBlanks(entry);
        const std::size_t dash = item.find('-');
        const std::optional<int> low = PortNumber(TrimBlanks(item.substr(0, dash)));
        const std::optional<int> high =
            dash == std::string_view::npos ? low : PortNumber(TrimBlanks(item.substr(dash + 1)));
        if (low && high && *low <= port && port <= *high) {
            return true;
        }
    }
    return false;
}

// Whether the rule is about connections to X-Plane's TCP `port` on networks of `profile`. A rule
// for a service is for the service's process, never X-Plane's.
bool Covers(const FirewallRule& rule, long profile, int port) {
    return rule.enabled && rule.inbound && (rule.profiles & profile) != 0 &&
           (rule.protocol == kTcp || rule.protocol == kAnyProtocol) &&
           rule.program != RuleProgram::Other && TrimBlanks(rule.service).empty() &&
           PortListed(rule.local_ports, port);
}

// A block rule keeps every tablet out only when no address or adapter narrows it. An allow
// rule is taken as letting tablets in however narrow: it may well be meant for them.
bool Unnarrowed(const FirewallRule& rule) {
    return AnyOf(rule.remote_addresses, "*") && AnyOf(rule.local_addresses, "*") &&
           AnyOf(rule.interface_types, "All") && !rule.interfaces_named;
}

long ProfileOf(NetworkCategory category) {
    switch (category) {
        case NetworkCategory::Public:
            return kPublicProfile;
        case NetworkCategory::Private:
            return kPrivateProfile;
        case NetworkCategory::Domain:
            return kDomainProfile;
    }
    return kPublicProfile;
}

// "public", as Windows Security names the profiles ("Public network").
const char* ProfileName(long profile) {
    switch (profile) {
        case kDomainProfile:
            return "domain";
        case kPrivateProfile:
            return "private";
        default:
            return "public";
    }
}

std::string ProfilesText(long profiles) {
    if ((profiles & kAllProfiles) == kAllProfiles) {
        return "all networks";
    }
    std::string text;
    for (const long profile : {kDomainProfile, kPrivateProfile, kPublicProfile}) {
        if ((profiles & profile) != 0) {
            text += (text.empty() ? "" : "+") + std::string(ProfileName(profile));
        }
    }
    return text.empty() ? "no network" : text + " networks";
}

std::string ProtocolText(long protocol) {
    switch (protocol) {
        case kTcp:
            return "TCP";
        case kUdp:
            return "UDP";
        case kAnyProtocol:
            return "any protocol";
        default:
            return "protocol " + std::to_string(protocol);
    }
}

// For the log: the rule and every field it was judged by.
std::string RuleText(const FirewallRule& rule) {
    std::string text =
        "the rule \"" + Shown(rule.name) + "\" (" + (rule.allow ? "allow" : "block") + ", " +
        ProtocolText(rule.protocol) + ", local ports " +
        (AnyOf(rule.local_ports, "*") ? "any" : Shown(rule.local_ports, kFieldMax)) + ", " +
        ProfilesText(rule.profiles) + ", program " +
        (rule.program == RuleProgram::Any ? "any" : Shown(rule.application, kFieldMax));
    if (!AnyOf(rule.remote_addresses, "*")) {
        text += ", remote addresses " + Shown(rule.remote_addresses, kFieldMax);
    }
    return text + ")";
}

// "the Wi-Fi Home-5G"; "this computer's Wi-Fi" when Windows did not name it.
std::string NetworkText(const FirewallFacts& facts) {
    const bool wifi = facts.medium == NetworkMedium::WiFi;
    if (facts.network_name.empty()) {
        return wifi ? "this computer's Wi-Fi" : "this computer's Ethernet network";
    }
    return (wifi ? "the Wi-Fi " : "the Ethernet network ") + Shown(facts.network_name);
}

std::string PublicNetworkWarning(const FirewallFacts& facts) {
    const std::string name =
        facts.network_name.empty() ? "your network" : Shown(facts.network_name);
    const std::string page =
        facts.medium == NetworkMedium::WiFi ? "Wi-Fi > " + name : std::string("Ethernet");
    return "Windows treats " + NetworkText(facts) +
           " as a public network, and its firewall lets no tablet reach X-Plane there: "
           "Settings > Network & internet > " +
           page + " > Private network";
}

// Deleting every rule of the name, the block rules and any allow rule beside them, lets Windows
// ask about X-Plane anew.
std::string BlockRuleWarning(const FirewallRule& rule) {
    const std::string name = Shown(rule.name);
    return "Windows Firewall blocks X-Plane with its rule \"" + name +
           "\": Windows Security > Firewall & network protection > Advanced settings > Inbound "
           "Rules > " +
           name + " > Delete, then Stop server, Start server and allow X-Plane when Windows asks";
}

std::string BlockAllWarning(const FirewallFacts& facts, long profile) {
    std::string kind = ProfileName(profile);
    std::string page = kind;
    page[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(page[0])));
    return "Windows Firewall blocks every incoming connection on " + NetworkText(facts) + ", a " +
           kind + " network: Windows Security > Firewall & network protection > " + page +
           " network > untick \"Blocks all incoming connections\"";
}

// What one port's rules say: a warning, "" when tablets get in or that is not known.
std::string PortWarning(const FirewallFacts& facts, long profile, int port,
                        std::vector<std::string>& log) {
    const std::string target = "X-Plane or TCP port " + std::to_string(port);
    const std::vector<FirewallRule>& rules = *facts.rules;
    const auto covering = [&](long on_profile, bool allow) {
        return std::find_if(rules.begin(), rules.end(), [&](const FirewallRule& rule) {
            return Covers(rule, on_profile, port) && rule.allow == allow &&
                   (allow || Unnarrowed(rule));
        });
    };
    const auto blocking = covering(profile, false);
    if (blocking != rules.end()) {
        log.push_back("Windows Firewall: " + RuleText(*blocking) + " blocks " + target + " on " +
                      ProfileName(profile) + " networks, whatever other rules allow");
        return BlockRuleWarning(*blocking);
    }
    const auto allowing = covering(profile, true);
    if (allowing != rules.end()) {
        log.push_back("Windows Firewall: " + RuleText(*allowing) + " lets tablets reach " + target);
        return "";
    }
    const std::string no_rule = "Windows Firewall: no rule lets tablets reach " + target + " on " +
                                ProfileName(profile) + " networks";
    if (profile != kPublicProfile) {
        log.push_back(no_rule + "; whether Windows asks about X-Plane is not known, nothing said");
        return "";
    }
    if (!facts.inbound_allowed_without_rule) {
        log.push_back(no_rule +
                      "; the default for incoming connections is not known, nothing said");
        return "";
    }
    if (*facts.inbound_allowed_without_rule) {
        log.push_back(no_rule + ", and none needs to: incoming connections are allowed there");
        return "";
    }
    const auto private_allowing = covering(kPrivateProfile, true);
    if (private_allowing == rules.end()) {
        log.push_back(no_rule + " nor on private ones; nothing said");
        return "";
    }
    log.push_back(no_rule + "; " + RuleText(*private_allowing) + " lets them in on private ones");
    return PublicNetworkWarning(facts);
}

}  // namespace

FirewallAdvice AdviseOnFirewall(const FirewallFacts& facts, const std::vector<int>& ports) {
    FirewallAdvice advice;
    std::vector<std::string>& log = advice.log;
    for (const std::string& unread : facts.unread) {
        log.push_back("Windows Firewall check: could not read " + unread);
    }
    if (!facts.category) {
        log.push_back("Windows Firewall check: the network's category is not known, nothing said");
        return advice;
    }
    const long profile = ProfileOf(*facts.category);
    const std::string where = NetworkText(facts) + ", a " + ProfileName(profile) + " network";
    if (!facts.firewall_enabled) {
        log.push_back("Windows Firewall check: " + where +
                      "; whether the firewall is on there is not known, nothing said");
        return advice;
    }
    if (!*facts.firewall_enabled) {
        log.push_back("Windows Firewall is off on " + where);
        return advice;
    }
    if (facts.block_all_inbound.value_or(false)) {
        log.push_back("Windows Firewall blocks all incoming connections on " + where);
        advice.warning = BlockAllWarning(facts, profile);
    } else if (!facts.rules) {
        log.push_back("Windows Firewall check: " + where +
                      "; the firewall's rules are not known, nothing said");
    } else if (!ports.empty()) {
        log.push_back("Windows Firewall guards " + where + "; X-Plane is " + facts.program);
        std::vector<std::string> warnings;
        for (const int port : ports) {
            warnings.push_back(PortWarning(facts, profile, port, log));
        }
        // One port that tablets reach is enough.
        if (std::none_of(warnings.begin(), warnings.end(),
                         [](const std::string& warning) { return warning.empty(); })) {
            advice.warning = warnings.front();
        }
    }
    if (!advice.warning.empty()) {
        log.push_back("Tablets cannot connect: " + advice.warning);
    }
    return advice;
}

std::string SpokenWarning(const std::string& warning) {
    std::string spoken;
    for (const std::string& piece : split(warning, " > ")) {
        spoken += (spoken.empty() ? "" : ", ") + piece;
    }
    return "Tarnwing server: " + spoken;
}
