#include "protocol/host_rules.h"

#include <algorithm>
#include <cctype>

#include "settings/host_names.h"
#include "support/ip_address.h"

namespace {

bool IsPort(std::string_view text) {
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

}  // namespace

std::optional<std::string> RefusedHostName(std::string_view host,
                                           const std::vector<std::string>& allowed_hosts,
                                           const std::string& own_host_name) {
    if (host.empty()) {
        return std::nullopt;
    }
    if (host.front() == '[') {
        const std::string_view::size_type close = host.find(']');
        const std::string_view after =
            close == std::string_view::npos ? "" : host.substr(close + 1);
        if (close != std::string_view::npos && ParseIPv6(host.substr(1, close - 1)) &&
            (after.empty() || (after.front() == ':' && IsPort(after.substr(1))))) {
            return std::nullopt;
        }
        return ComparableHostName(host);
    }
    std::string_view name = host;
    const std::string_view::size_type colon = host.rfind(':');
    if (colon != std::string_view::npos && IsPort(host.substr(colon + 1))) {
        name = host.substr(0, colon);
    }
    if (ParseIPv4(name)) {
        return std::nullopt;
    }
    std::string comparable = ComparableHostName(name);
    if (IsHostName(comparable) && (IsLocalName(comparable) || comparable == own_host_name ||
                                   std::find(allowed_hosts.begin(), allowed_hosts.end(),
                                             comparable) != allowed_hosts.end())) {
        return std::nullopt;
    }
    return comparable;
}
