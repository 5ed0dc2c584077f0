/*
 * Brings host names into a comparable form and checks them, for the allowed_hosts setting.
 * ParseAllowedHosts splits the text on commas and trims each entry. It puts each entry into
 * ComparableHostName's form, and IsHostName then decides whether it joins the accepted names or is
 * reported unreadable.
 */
#include "settings/host_names.h"

#include <cctype>

#include "support/text.h"

namespace {

constexpr std::size_t kMaxHostName = 253;

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

}  // namespace

std::string ComparableHostName(std::string_view name) {
    // Only one final dot is removed, so "a.." becomes "a.", which IsHostName then refuses.
    if (!name.empty() && name.back() == '.') {
        name.remove_suffix(1);
    }
    std::string comparable(name);
    for (char& c : comparable) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return comparable;
}

bool IsHostName(std::string_view name) {
    if (name.empty() || name.size() > kMaxHostName) {
        return false;
    }
    // A dot is allowed only right after a name character, and the name must end on one, so ".a",
    // "a..b" and "a." all fail.
    bool label_started = false;
    for (char c : name) {
        if (c == '.') {
            if (!label_started) {
                return false;
            }
            label_started = false;
        } else if (IsNameCharacter(c)) {
            label_started = true;
        } else {
            return false;
        }
    }
    return label_started;
}

AllowedHosts ParseAllowedHosts(std::string_view text) {
    AllowedHosts hosts;
    // Only a blank text means no entries; ", ," gives empty entries that are reported unreadable.
    if (TrimBlanks(text).empty()) {
        return hosts;
    }
    for (;;) {
        const std::string_view::size_type comma = text.find(',');
        const std::string_view entry = TrimBlanks(text.substr(0, comma));
        const std::string name = ComparableHostName(entry);
        if (IsHostName(name)) {
            hosts.names.push_back(name);
        } else {
            // An unreadable entry keeps its trimmed spelling, not the lowered form.
            hosts.unreadable.emplace_back(entry);
        }
        if (comma == std::string_view::npos) {
            return hosts;
        }
        text.remove_prefix(comma + 1);
    }
}
