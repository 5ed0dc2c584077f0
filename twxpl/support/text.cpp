/*
 * Parses numbers, formats text and splits it. The parsers throw ConversionError with a message
 * naming the function and the failed check. ssprintf formats through AppendClassicFormat and
 * throws FormatError when that fails. TrimBlanks and split only slice the input.
 */
#include "support/text.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "support/classic_format.h"

namespace {

[[noreturn]] void ConversionFailed(const char* function, const char* check) {
    throw ConversionError(std::string(function) + " (twxpl): " + check);
}

}  // namespace

int str2int(const std::string& s) {
    if (!(s.size() > 0)) {
        ConversionFailed("str2int", "s.size() > 0");
    }
    char* tail = nullptr;
    errno = 0;
    const long value = std::strtol(s.c_str(), &tail, 10);
    // Where long is wider than int, "3000000000" parses but cannot fit, so the range error is set
    // by hand and fails like strtol's own overflow.
    if (errno == 0 && (value < INT_MIN || value > INT_MAX)) {
        errno = ERANGE;  // long is wider than the int the protocol carries
    }
    // A non-zero *tail means text after the number, as in "12x", or no digits at all, as in "-",
    // where tail stays at the start.
    if (!(errno == 0 && (*tail == '\0'))) {
        ConversionFailed("str2int", "errno == 0 && (*tail == '\\0')");
    }
    return static_cast<int>(value);
}

float str2float(const std::string& s) {
    if (!(s.size() > 0)) {
        ConversionFailed("str2float", "s.size() > 0");
    }
    const char* tail = nullptr;
    double parsed = 0;
    // In the C library's terms: errno is ERANGE for a value beyond the double range.
    errno = ParseClassicDouble(s.c_str(), parsed, tail) || tail == s.c_str() ? 0 : ERANGE;
    const float val = static_cast<float>(parsed);
    if (!(errno == 0 && (*tail == '\0'))) {
        ConversionFailed("str2float", "errno == 0 && (*tail == '\\0')");
    }
    // A double in range can still overflow float: 1e300 becomes infinity and is rejected here.
    if (!std::isfinite(val)) {
        ConversionFailed("str2float", "std::isfinite(val)");
    }
    return val;
}

std::string ssprintf(const char* format, ...) {
    std::string result;
    va_list args;
    va_start(args, format);
    const int n = AppendClassicFormat(result, format, args) ? 0 : -1;
    va_end(args);
    if (!(n >= 0)) {
        throw FormatError("ssprintf (twxpl): n >= 0");
    }
    return result;
}

std::string_view TrimBlanks(std::string_view text) {
    constexpr char kBlanks[] = " \t";
    const std::string_view::size_type first = text.find_first_not_of(kBlanks);
    // Empty or all-blank text gives an empty view.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::vector<std::string> split(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> pieces;
    if (text.empty()) {
        return pieces;
    }
    if (delimiter.empty()) {
        // Only the six ASCII white-space bytes; a byte of 128 or above is never white space.
        const char* const white = " \t\n\v\f\r";
        std::string::size_type start = text.find_first_not_of(white);
        while (start != std::string::npos) {
            const std::string::size_type end = text.find_first_of(white, start);
            pieces.push_back(text.substr(start, end - start));
            // A word running to the end stops the loop; otherwise the run of white space up to the
            // next word is skipped.
            start = end == std::string::npos ? end : text.find_first_not_of(white, end);
        }
        return pieces;
    }
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type at = text.find(delimiter, start);
        if (at == std::string::npos) {
            // A trailing delimiter leaves an empty last piece: "a,b," gives "a", "b" and "".
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
}
