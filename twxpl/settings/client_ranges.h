// The clients a pilot lets connect, written as IPv4 addresses and ranges: "192.168.1.0/24,
// 10.0.0.7". Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Each comma-separated entry, blanks around it removed: a dotted address of four numbers 0..255,
// optionally "/" and a prefix length 0..32. Nothing when any entry is not of that form, or there
// is none.
std::optional<std::vector<std::string>> ParseClientRanges(std::string_view text);
