// A client's address as the pilot knows it. Any thread.
#pragma once

#include <string>

// The address the HTTP library reports for a client, an IPv4 client of a port that listens on
// IPv4 and IPv6 written as its IPv4 address: "::ffff:192.168.1.23" is "192.168.1.23".
std::string ClientAddressText(const std::string& remote_address);
