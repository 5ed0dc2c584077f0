/*
 * Parses the server_port setting: comma-separated listening entries, each a bare port, "+port" for
 * IPv4 and IPv6 together, "[IPv6]:port" or "IPv4:port". Entry reads one form into a ListeningEntry
 * with its family, any address, its port and a rebuilt text. ParseServerPort refuses the whole
 * setting at its first bad entry, and ServerPortText joins the rebuilt texts back together with
 * commas.
 */
#include "settings/server_port.h"

#include <cctype>

#include "support/text.h"

namespace {

constexpr int kMaxPort = 65535;

// Decimal digits only: the library would read "0x50" as hexadecimal and "0800" as octal.
std::optional<int> Port(std::string_view text) {
    // More than five characters is refused before adding up, so the value cannot overflow; 99999
    // is then refused by the 65535 limit. Port 0 passes here.
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value <= kMaxPort ? std::optional<int>(value) : std::nullopt;
}

std::optional<ListeningEntry> Entry(std::string_view text) {
    ListeningEntry entry;
    std::optional<int> port;
    std::string address_text;
    if (!text.empty() && text.front() == '+') {
        entry.family = ListenFamily::IPv4AndIPv6;
        port = Port(text.substr(1));
    } else if (!text.empty() && text.front() == '[') {
        // "[::1]:8080" gives the address "::1" and the port "8080"; a bracket without a following
        // "]:" is refused.
        const std::string_view::size_type close = text.find("]:");
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        entry.family = ListenFamily::IPv6;
        entry.address = ParseIPv6(text.substr(1, close - 1));
        if (!entry.address) {
            return std::nullopt;
        }
        address_text = "[" + std::string(text.substr(1, close - 1)) + "]:";
        port = Port(text.substr(close + 2));
    } else if (const std::string_view::size_type colon = text.find(':');
               colon != std::string_view::npos) {
        entry.address = ParseIPv4(text.substr(0, colon));
        if (!entry.address) {
            return std::nullopt;
        }
        address_text = std::string(text.substr(0, colon)) + ":";
        port = Port(text.substr(colon + 1));
    } else {
        port = Port(text);
    }
    if (!port) {
        return std::nullopt;
    }
    entry.port = *port;
    entry.text = (entry.family == ListenFamily::IPv4AndIPv6 ? "+" : address_text) +
                 std::to_string(entry.port);
    if (entry.address && entry.address->IsUnspecified()) {
        entry.address.reset();
    }
    return entry;
}

}  // namespace

std::optional<std::vector<ListeningEntry>> ParseServerPort(std::string_view text) {
    std::vector<ListeningEntry> entries;
    for (;;) {
        const std::string_view::size_type comma = text.find(',');
        // Each entry is trimmed before it is parsed; an empty setting fails on Port(""), so a
        // parsed result always holds at least one entry.
        std::optional<ListeningEntry> entry = Entry(TrimBlanks(text.substr(0, comma)));
        if (!entry) {
            return std::nullopt;
        }
        entries.push_back(std::move(*entry));
        if (comma == std::string_view::npos) {
            return entries;
        }
        text.remove_prefix(comma + 1);
    }
}

std::string ServerPortText(const std::vector<ListeningEntry>& entries) {
    std::string text;
    for (const ListeningEntry& entry : entries) {
        text += (text.empty() ? "" : ",") + entry.text;
    }
    return text;
}
