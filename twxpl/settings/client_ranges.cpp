/*
 * Parses the allowed-clients list of IPv4 addresses and ranges, and turns it into the HTTP
 * library's access list. ParseRange splits off an optional "/bits" and reads the address with
 * ParseIPv4. The address is then packed into a 32-bit number, first byte highest, so that a prefix
 * length becomes a mask. ParseClientRanges keeps the entries as text, and ClientNetwork and
 * AccessControlList parse them again to clear host bits with that mask.
 */
#include "settings/client_ranges.h"

#include <cctype>
#include <cstdint>

#include "support/ip_address.h"
#include "support/text.h"

namespace {

constexpr int kIPv4Bits = 32;
// An IPv4 address mapped into IPv6 sits below 96 bits of prefix, so a /24 range is matched by /120
// in its mapped form.
constexpr int kMappedPrefixBits = 96;  // "::ffff:" before the IPv4 address

struct Range {
    IpAddress address;
    // A single address defaults to a full 32-bit prefix, which matches that one address.
    int prefix = kIPv4Bits;
    bool has_prefix = false;
};

std::optional<Range> ParseRange(std::string_view entry) {
    Range range;
    const std::string_view::size_type slash = entry.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view bits = entry.substr(slash + 1);
        // At most three digits are allowed, so the number stays at 999 or below before the range
        // test; "/032" reads as 32.
        if (bits.empty() || bits.size() > 3) {
            return std::nullopt;
        }
        range.prefix = 0;
        for (char c : bits) {
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                return std::nullopt;
            }
            range.prefix = range.prefix * 10 + (c - '0');
        }
        if (range.prefix > kIPv4Bits) {
            return std::nullopt;
        }
        range.has_prefix = true;
    }
    // Without a slash, substr(0, npos) hands the whole entry to ParseIPv4.
    const std::optional<IpAddress> address = ParseIPv4(entry.substr(0, slash));
    if (!address) {
        return std::nullopt;
    }
    range.address = *address;
    return range;
}

std::uint32_t Bits(const IpAddress& address) {
    return std::uint32_t{address.bytes[0]} << 24 | std::uint32_t{address.bytes[1]} << 16 |
           std::uint32_t{address.bytes[2]} << 8 | std::uint32_t{address.bytes[3]};
}

std::string DottedText(std::uint32_t bits) {
    return std::to_string(bits >> 24) + "." + std::to_string(bits >> 16 & 0xff) + "." +
           std::to_string(bits >> 8 & 0xff) + "." + std::to_string(bits & 0xff);
}

std::uint32_t Mask(int prefix) {
    // Shifting a 32-bit value by 32 is undefined, so prefix 0 is handled as a mask of zero. For
    // /24 the mask is 0xffffff00.
    return prefix == 0 ? 0 : 0xffffffffu << (kIPv4Bits - prefix);
}

}  // namespace

std::optional<std::vector<std::string>> ParseClientRanges(std::string_view text,
                                                          std::string& unreadable) {
    std::vector<std::string> ranges;
    for (;;) {
        const std::string_view::size_type comma = text.find(',');
        const std::string_view entry = TrimBlanks(text.substr(0, comma));
        // The first bad entry ends parsing; an empty setting or a doubled comma yields an empty
        // entry, which fails here.
        if (!ParseRange(entry)) {
            unreadable = entry;
            return std::nullopt;
        }
        // The trimmed text is kept as written; ClientNetwork makes its normal form.
        ranges.emplace_back(entry);
        if (comma == std::string_view::npos) {
            return ranges;
        }
        text.remove_prefix(comma + 1);
    }
}

std::string ClientNetwork(const std::string& entry) {
    const std::optional<Range> range = ParseRange(entry);
    if (!range) {
        return entry;
    }
    const std::uint32_t bits = Bits(range->address);
    const std::uint32_t network = bits & Mask(range->prefix);
    if (network == bits) {
        return entry;
    }
    return DottedText(network) + "/" + std::to_string(range->prefix);
}

std::string AccessControlList(const std::vector<std::string>& networks) {
    std::string list;
    for (const std::string& network : networks) {
        const std::optional<Range> range = ParseRange(network);
        // Entries that do not parse are left out of the list instead of ending it.
        if (!range) {
            continue;
        }
        // The library compares a client's masked address with the entry's as written.
        const std::string address = DottedText(Bits(range->address) & Mask(range->prefix));
        list += (list.empty() ? "+" : ",+") + address + "/" + std::to_string(range->prefix) +
                ",+[::ffff:" + address + "]/" + std::to_string(kMappedPrefixBits + range->prefix);
    }
    return list;
}
