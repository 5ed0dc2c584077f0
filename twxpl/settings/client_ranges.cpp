#include "settings/client_ranges.h"

#include <cctype>

#include "support/text.h"

namespace {

// A decimal number of one to three digits, at most `max`.
bool IsNumber(std::string_view text, int max) {
    if (text.empty() || text.size() > 3) {
        return false;
    }
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value <= max;
}

bool IsRange(std::string_view entry) {
    const std::string_view::size_type slash = entry.find('/');
    if (slash != std::string_view::npos && !IsNumber(entry.substr(slash + 1), 32)) {
        return false;
    }
    std::string_view address = entry.substr(0, slash);
    for (int part = 0; part < 4; ++part) {
        const std::string_view::size_type dot = address.find('.');
        if ((part < 3) != (dot != std::string_view::npos) ||
            !IsNumber(address.substr(0, dot), 255)) {
            return false;
        }
        address.remove_prefix(part < 3 ? dot + 1 : address.size());
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::string>> ParseClientRanges(std::string_view text) {
    std::vector<std::string> ranges;
    for (;;) {
        const std::string_view::size_type comma = text.find(',');
        const std::string_view entry = TrimBlanks(text.substr(0, comma));
        if (!IsRange(entry)) {
            return std::nullopt;
        }
        ranges.emplace_back(entry);
        if (comma == std::string_view::npos) {
            return ranges;
        }
        text.remove_prefix(comma + 1);
    }
}
