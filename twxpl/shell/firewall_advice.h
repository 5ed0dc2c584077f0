// Whether Windows keeps the tablets out, from what Windows answered about the network this
// computer reaches the outside through and about its firewall, and what to tell the pilot. Plain
// functions of those answers, so that every case is checked on any system; the answers are read
// on Windows by ReadFirewallFacts. Any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

// How Windows treats a network (NLM_NETWORK_CATEGORY), and so which firewall profile holds there.
enum class NetworkCategory { Public, Private, Domain };

// The adapter the network is reached by: Settings shows Wi-Fi networks by name, wired ones
// under Ethernet.
enum class NetworkMedium { WiFi, Ethernet };

// Windows Firewall's profiles, as NET_FW_PROFILE_TYPE2 numbers them.
constexpr long kDomainProfile = 1;
constexpr long kPrivateProfile = 2;
constexpr long kPublicProfile = 4;
constexpr long kAllProfiles = 0x7fffffff;

// Windows Firewall's protocol numbers (NET_FW_IP_PROTOCOL).
constexpr long kTcp = 6;
constexpr long kUdp = 17;
constexpr long kAnyProtocol = 256;

// Which program a rule is for: its path, environment variables expanded, compared with X-Plane's
// own as Windows compares paths.
enum class RuleProgram { Any, XPlane, Other };

// An inbound or outbound rule of Windows Firewall, its fields as INetFwRule gives them.
struct FirewallRule {
    std::string name;
    bool enabled = true;
    bool inbound = true;
    bool allow = true;  // else it blocks
    long profiles = kAllProfiles;
    long protocol = kAnyProtocol;
    std::string local_ports = "*";  // "*", "1234", "80,443,5000-5010", or a keyword ("RPC")
    RuleProgram program = RuleProgram::Any;
    std::string application;  // the rule's path as written, for the log
    std::string service;      // a service's name, or "*": the rule is for services only
    std::string remote_addresses = "*";
    std::string local_addresses = "*";
    std::string interface_types = "All";  // "All", or some of "Lan", "Wireless", "RemoteAccess"
    bool interfaces_named = false;        // only for the adapters the rule names
};

// What Windows answered. A value it did not give (a call failed, or the network of the default
// route is not one a tablet is on) is missing, and `unread` says which and why.
struct FirewallFacts {
    std::string network_name;  // "Home-5G"; as Windows names the network
    NetworkMedium medium = NetworkMedium::WiFi;
    std::optional<NetworkCategory> category;
    // For the profile of the network's category:
    std::optional<bool> firewall_enabled;
    std::optional<bool> block_all_inbound;
    std::optional<bool> inbound_allowed_without_rule;  // DefaultInboundAction is "allow"
    std::optional<std::vector<FirewallRule>> rules;
    std::string program;              // X-Plane's executable, for the log
    std::vector<std::string> unread;  // "the network's category (0x80004001)"
};

struct FirewallAdvice {
    // What the pilot is told, in the menu, aloud and in the log: empty when nothing keeps the
    // tablets out, or when that is not known for sure.
    std::string warning;
    // The log's lines, without "TW: " and "\n": what was found, the rules it rests on, and
    // what could not be read.
    std::vector<std::string> log;
};

// Warns when, and only when, the answers show that no tablet reaches the server's TCP `ports`
// (of sockets other devices can reach): the firewall blocks all incoming connections on the
// network's profile; a rule blocks X-Plane or the port there (a block rule wins over any allow
// rule); or the network is public and only an allow rule for private networks lets X-Plane in.
// A missing answer that one of these needs leaves the pilot untold: a wrong warning is worse
// than none.
FirewallAdvice AdviseOnFirewall(const FirewallFacts& facts, const std::vector<int>& ports);

// What the pilot hears of a warning: Settings' path read out, not its ">".
std::string SpokenWarning(const std::string& warning);
