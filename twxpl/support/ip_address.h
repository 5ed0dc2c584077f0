// IPv4 and IPv6 addresses as pilots write them in twxpl.ini and as the system reports them. Any
// thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct IpAddress {
    bool ipv6 = false;
    std::array<std::uint8_t, 16> bytes{};  // an IPv4 address in the first four, in network order

    bool IsLoopback() const;     // 127.0.0.0/8, ::1: this machine only
    bool IsUnspecified() const;  // 0.0.0.0, ::: every address of the machine
    bool IsLinkLocal() const;    // fe80::/10: useless without the interface's zone index

    friend bool operator==(const IpAddress& a, const IpAddress& b) {
        return a.ipv6 == b.ipv6 && a.bytes == b.bytes;
    }
    friend bool operator!=(const IpAddress& a, const IpAddress& b) { return !(a == b); }
};

// Four dotted decimal numbers 0..255 of one to three digits: "192.168.1.20".
std::optional<IpAddress> ParseIPv4(std::string_view text);

// The text forms of IPv6 addresses, without brackets or zone index: "2001:db8::20", "::1",
// "::ffff:192.168.1.20".
std::optional<IpAddress> ParseIPv6(std::string_view text);

// The address as written for people (RFC 5952): "192.168.1.20", "2001:db8::20",
// "::ffff:192.168.1.20" for an IPv4 address in IPv6 form.
std::string AddressText(const IpAddress& address);
