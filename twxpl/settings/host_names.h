// Host names as a request's Host header and the allowed_hosts setting write them. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The form names are compared in: letters in lower case, without a final "." (the fully
// qualified form "pilot-pc.local." is "pilot-pc.local").
std::string ComparableHostName(std::string_view name);

// Letters, digits, "-" and "_" in labels separated by single dots, at most 253 characters.
bool IsHostName(std::string_view name);

struct AllowedHosts {
    std::vector<std::string> names;       // in ComparableHostName's form
    std::vector<std::string> unreadable;  // entries that are not host names, as written
};

// The comma-separated entries of allowed_hosts, blanks around each removed; an empty text has
// none.
AllowedHosts ParseAllowedHosts(std::string_view text);
