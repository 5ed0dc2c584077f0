/*
 * Parses and prints IPv4 and IPv6 addresses held as 16 bytes and a family flag. ParseIPv4 reads
 * exactly four dotted decimal parts. ParseIPv6 splits at a single "::" and parses the groups on
 * each side with ParseGroups, which also accepts a trailing dotted IPv4 part; it then fills the
 * gap with zero groups. AddressText goes the other way, shortening the longest zero run and
 * writing IPv4-mapped addresses in dotted form.
 */
#include "support/ip_address.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace {

constexpr std::size_t kIPv6Groups = 8;

// Capping the digit count rejects "0001" even though its value fits.
bool IsDigits(std::string_view text, std::size_t max_digits) {
    if (text.empty() || text.size() > max_digits) {
        return false;
    }
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// -1 for any character that is not a hexadecimal digit, either case.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// "g:g:g", each group one to four hexadecimal digits, into 16-bit values; with `last_part` the
// final group may be a dotted IPv4 address (two groups). An empty text has no groups.
bool ParseGroups(std::string_view text, bool last_part, std::vector<std::uint16_t>& groups) {
    while (!text.empty()) {
        const std::string_view::size_type colon = text.find(':');
        const std::string_view group = text.substr(0, colon);
        if (colon == std::string_view::npos && last_part &&
            group.find('.') != std::string_view::npos) {
            const std::optional<IpAddress> ipv4 = ParseIPv4(group);
            if (!ipv4) {
                return false;
            }
            groups.push_back(static_cast<std::uint16_t>(ipv4->bytes[0] << 8 | ipv4->bytes[1]));
            groups.push_back(static_cast<std::uint16_t>(ipv4->bytes[2] << 8 | ipv4->bytes[3]));
            return true;
        }
        if (group.empty() || group.size() > 4) {
            return false;
        }
        int value = 0;
        for (char c : group) {
            const int digit = HexValue(c);
            if (digit < 0) {
                return false;
            }
            // At most four digits, so the value never exceeds 0xffff.
            value = value * 16 + digit;
        }
        groups.push_back(static_cast<std::uint16_t>(value));
        if (colon == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(colon + 1);
        if (text.empty()) {
            return false;  // "1:" ends in a colon
        }
    }
    // Reached only for an empty text, as before "::" in "::1": zero groups.
    return true;
}

}  // namespace

bool IpAddress::IsLoopback() const {
    if (!ipv6) {
        return bytes[0] == 127;
    }
    // IPv6 loopback is fifteen zero bytes followed by 1.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return bytes[15] == 1;
}

bool IpAddress::IsUnspecified() const {
    // Only the bytes the family uses are checked; an IPv4 address ignores bytes 4 to 15.
    for (std::size_t i = 0; i < (ipv6 ? 16u : 4u); ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

bool IpAddress::IsLinkLocal() const {
    // The first byte is 0xfe and the top two bits of the second are 10, so 0xfe80 through 0xfebf.
    return ipv6 && bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80;
}

std::optional<IpAddress> ParseIPv4(std::string_view text) {
    IpAddress address;
    for (std::size_t part = 0; part < 4; ++part) {
        const std::string_view::size_type dot = text.find('.');
        // Parts 0 to 2 must end in a dot and part 3 must not: "1.2.3" fails at part 2, and
        // "1.2.3.4.5" fails at part 3.
        if ((part < 3) != (dot != std::string_view::npos)) {
            return std::nullopt;
        }
        const std::string_view number = text.substr(0, dot);
        if (!IsDigits(number, 3)) {
            return std::nullopt;
        }
        int value = 0;
        for (char c : number) {
            value = value * 10 + (c - '0');
        }
        // Three digits allow up to 999, so the range is checked separately.
        if (value > 255) {
            return std::nullopt;
        }
        address.bytes[part] = static_cast<std::uint8_t>(value);
        text.remove_prefix(part < 3 ? dot + 1 : text.size());
    }
    return address;
}

std::optional<IpAddress> ParseIPv6(std::string_view text) {
    std::vector<std::uint16_t> head;
    std::vector<std::uint16_t> tail;
    // Searching again from gap + 1 rejects a second "::", and ":::" too. With "::", head and tail
    // together must leave at least one group for it to stand for.
    const std::string_view::size_type gap = text.find("::");
    if (gap == std::string_view::npos) {
        if (!ParseGroups(text, true, head) || head.size() != kIPv6Groups) {
            return std::nullopt;
        }
    } else if (text.find("::", gap + 1) != std::string_view::npos ||
               !ParseGroups(text.substr(0, gap), false, head) ||
               !ParseGroups(text.substr(gap + 2), true, tail) ||
               head.size() + tail.size() >= kIPv6Groups) {
        return std::nullopt;
    }
    // "2001:db8::20": head {0x2001, 0xdb8} is padded with zeros to seven groups, then tail {0x20}
    // makes eight.
    head.resize(kIPv6Groups - tail.size(), 0);
    head.insert(head.end(), tail.begin(), tail.end());
    IpAddress address;
    address.ipv6 = true;
    for (std::size_t i = 0; i < kIPv6Groups; ++i) {
        // Each group is stored high byte first, in network order.
        address.bytes[2 * i] = static_cast<std::uint8_t>(head[i] >> 8);
        address.bytes[2 * i + 1] = static_cast<std::uint8_t>(head[i] & 0xff);
    }
    return address;
}

std::string AddressText(const IpAddress& address) {
    const auto dotted = [&](std::size_t at) {
        return std::to_string(address.bytes[at]) + "." + std::to_string(address.bytes[at + 1]) +
               "." + std::to_string(address.bytes[at + 2]) + "." +
               std::to_string(address.bytes[at + 3]);
    };
    if (!address.ipv6) {
        return dotted(0);
    }
    std::uint16_t groups[kIPv6Groups];
    for (std::size_t i = 0; i < kIPv6Groups; ++i) {
        groups[i] =
            static_cast<std::uint16_t>(address.bytes[2 * i] << 8 | address.bytes[2 * i + 1]);
    }
    // The ::ffff:0:0/96 prefix marks an IPv4 address in IPv6 form.
    if (groups[0] == 0 && groups[1] == 0 && groups[2] == 0 && groups[3] == 0 && groups[4] == 0 &&
        groups[5] == 0xffff) {
        return "::ffff:" + dotted(12);
    }
    // The longest run of two or more zero groups, the first of equal ones, becomes "::".
    std::size_t run_start = kIPv6Groups;
    // run_start of 8 means no run; starting run_length at 1 admits only runs of two or more.
    // 2001:db8:0:0:1:0:0:1 keeps the run at 2 and prints "2001:db8::1:0:0:1".
    std::size_t run_length = 1;
    for (std::size_t i = 0; i < kIPv6Groups;) {
        std::size_t end = i;
        while (end < kIPv6Groups && groups[end] == 0) {
            ++end;
        }
        if (end - i > run_length) {
            run_start = i;
            run_length = end - i;
        }
        // Jump past a zero run, or step one past a non-zero group.
        i = end == i ? i + 1 : end;
    }
    std::string text;
    for (std::size_t i = 0; i < kIPv6Groups; ++i) {
        if (i == run_start) {
            text += "::";
            // Skip the run's remaining groups; the loop's ++i then lands on the first group after
            // it.
            i += run_length - 1;
            continue;
        }
        char group[8];
        // %x writes lower case without leading zeros: 0x0db8 becomes "db8".
        std::snprintf(group, sizeof group, "%x", groups[i]);
        // No colon before the first group or right after "::", so "::1" is written "::" then "1".
        if (!text.empty() && text.back() != ':') {
            text += ':';
        }
        text += group;
    }
    return text;
}
