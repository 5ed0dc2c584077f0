/*
 * Sorts a Host header into one of three shapes: a bracketed IPv6 address, a dotted IPv4 address or
 * a name. Any numeric port is stripped first. Addresses are answered unless NoAppConnectsBy marks
 * them. Names are answered only when they are local, the computer's own name or in the allowed
 * list, compared in ComparableHostName's form. Each refusal carries a Kind and the text to show.
 */
#include "protocol/host_rules.h"

#include <algorithm>
#include <cctype>

#include "settings/host_names.h"
#include "support/ip_address.h"

namespace {

bool IsPort(std::string_view text) {
    // One to five digits, so ":99999" counts as a port; its value is not checked.
    return !text.empty() && text.size() <= 5 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Names only this computer or its own network resolves: a page on the Internet cannot have them.
bool IsLocalName(const std::string& name) {
    return name == "localhost" || name.find('.') == std::string::npos || EndsWith(name, ".local") ||
           EndsWith(name, ".home.arpa");
}

// An interface's name or number after a link-local address's "%" ("%25" in a URL).
bool IsZone(std::string_view zone) {
    // "%25" is a percent sign encoded in a URL, so the zone "25eth0" is read as "eth0".
    if (zone.substr(0, 2) == "25") {
        zone.remove_prefix(2);
    }
    return !zone.empty() && zone.size() <= 64 && std::all_of(zone.begin(), zone.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
               c == '~';
    });
}

// The IPv6 address inside the brackets, a link-local one with its zone.
std::optional<IpAddress> BracketedAddress(std::string_view inside) {
    const std::string_view::size_type percent = inside.find('%');
    // With no '%' present, percent is npos and substr takes the whole text.
    const std::optional<IpAddress> address = ParseIPv6(inside.substr(0, percent));
    // A zone is accepted only after a link-local address, and only in IsZone's characters.
    if (!address || (percent != std::string_view::npos &&
                     (!address->IsLinkLocal() || !IsZone(inside.substr(percent + 1))))) {
        return std::nullopt;
    }
    return address;
}

// Addresses that reach this computer although no app is given them: 0.0.0.0 connects to the
// machine itself, and browsers mark no request to it; the IPv4 forms in IPv6 stand for addresses
// apps write as IPv4.
bool NoAppConnectsBy(const IpAddress& address) {
    if (!address.ipv6) {
        return address.bytes[0] == 0;
    }
    const bool zero_prefix = std::all_of(address.bytes.begin(), address.bytes.begin() + 10,
                                         [](auto b) { return b == 0; });
    const bool mapped = zero_prefix && address.bytes[10] == 0xff && address.bytes[11] == 0xff;
    const bool compatible = zero_prefix && address.bytes[10] == 0 && address.bytes[11] == 0;
    // The compatible form shares its zero prefix with ::1 and ::, so loopback ::1 is let through
    // while the all-zero :: is refused.
    return mapped || (compatible && !address.IsLoopback());
}

std::optional<RefusedHost> Refused(RefusedHost::Kind kind, std::string shown) {
    return RefusedHost{kind, std::move(shown)};
}

}  // namespace

std::optional<RefusedHost> RefusedHostName(std::string_view host,
                                           const std::vector<std::string>& allowed_hosts,
                                           const std::string& own_host_name) {
    if (host.empty()) {
        return std::nullopt;
    }
    if (host.front() == '[') {
        const std::string_view::size_type close = host.find(']');
        // With no ']', after is empty and no address is parsed, so the header is refused as
        // NoHost.
        const std::string_view after =
            close == std::string_view::npos ? "" : host.substr(close + 1);
        const std::optional<IpAddress> address = close == std::string_view::npos
                                                     ? std::nullopt
                                                     : BracketedAddress(host.substr(1, close - 1));
        // Anything after ']' must be ':' and a port, so "[::1]x" and "[::1]:" are both NoHost.
        if (!address || !(after.empty() || (after.front() == ':' && IsPort(after.substr(1))))) {
            return Refused(RefusedHost::Kind::NoHost, std::string(host));
        }
        if (NoAppConnectsBy(*address)) {
            // The address is shown without its port, up to and including the ']'.
            return Refused(RefusedHost::Kind::Address, std::string(host.substr(0, close + 1)));
        }
        return std::nullopt;
    }
    std::string_view name = host;
    // The last colon followed by one to five digits ends the name: "example.com:8080" gives
    // "example.com"; a colon followed by anything else stays in the name.
    const std::string_view::size_type colon = host.rfind(':');
    if (colon != std::string_view::npos && IsPort(host.substr(colon + 1))) {
        name = host.substr(0, colon);
    }
    // Only what ParseIPv4 accepts is an address; any other text, numeric or not, goes on as a
    // name.
    if (const std::optional<IpAddress> address = ParseIPv4(name)) {
        if (NoAppConnectsBy(*address)) {
            return Refused(RefusedHost::Kind::Address, std::string(name));
        }
        return std::nullopt;
    }
    std::string comparable = ComparableHostName(name);
    if (!IsHostName(comparable)) {
        // An empty comparable form means the header named nothing, as with ":1234", and the whole
        // header is shown; otherwise the invalid name is shown in its comparable form.
        return comparable.empty() ? Refused(RefusedHost::Kind::NoHost, std::string(host))
                                  : Refused(RefusedHost::Kind::Name, std::move(comparable));
    }
    // A single label such as "simpc" passes without any list, while "simpc.example" passes only as
    // the own name or when listed.
    if (IsLocalName(comparable) || comparable == own_host_name ||
        std::find(allowed_hosts.begin(), allowed_hosts.end(), comparable) != allowed_hosts.end()) {
        return std::nullopt;
    }
    return Refused(RefusedHost::Kind::Name, std::move(comparable));
}
