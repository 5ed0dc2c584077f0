/*
 * Converts numbers to and from text with std::to_chars and std::from_chars, which never consult
 * the process locale, so "." stays the decimal point. Parsing trims blanks and then requires the
 * whole remaining text to be consumed. Formatting yields the shortest text that reads back to the
 * same value.
 */
#include "xplm/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <type_traits>

namespace {

// Only spaces and tabs count as blanks. An all-blank text becomes empty, which ParseWhole then
// refuses.
std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

template <typename T>
bool ParseWhole(std::string_view text, T& value) {
    const std::string_view number = TrimBlanks(text);
    if (number.empty()) {
        return false;
    }
    T parsed{};
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, parsed);
    // A partial parse such as "12x" stops before `end` and is refused, and a value outside the
    // type's range sets an error.
    if (error != std::errc() || stop != end) {
        return false;
    }
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars can read "inf" or "nan" for floating types, so these are refused here.
        if (!std::isfinite(parsed)) {
            return false;
        }
    }
    value = parsed;
    return true;
}

template <typename T>
std::string ShortestText(T value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace

namespace xphost::internal {

std::string FloatText(float value) {
    return ShortestText(value);
}

std::string DoubleText(double value) {
    return ShortestText(value);
}

bool ParseInt(std::string_view text, int& value) {
    return ParseWhole(text, value);
}

bool ParseFloat(std::string_view text, float& value) {
    return ParseWhole(text, value);
}

bool ParseDouble(std::string_view text, double& value) {
    return ParseWhole(text, value);
}

}  // namespace xphost::internal
