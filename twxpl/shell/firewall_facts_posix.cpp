#include "shell/firewall_facts.h"

// Linux: netfilter's rules (nftables, iptables, and ufw's and firewalld's made of them) are read
// only with CAP_NET_ADMIN, ufw's own rule files only by root, and firewalld answers over D-Bus,
// which the plugin does not link. macOS: the application firewall answers through socketfilterfw,
// another program, or a preferences file that is no documented interface; and it lets signed
// programs such as X-Plane in by default without listing them. Nothing here tells for sure that
// tablets are kept out, so the pilot finds what to check in README.txt.
std::optional<FirewallFacts> ReadFirewallFacts(const std::function<bool()>&) {
    return std::nullopt;
}
