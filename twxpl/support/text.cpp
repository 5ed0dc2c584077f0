#include "support/text.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "support/classic_numbers.h"

namespace {

// Every record fits the first try; a longer text is formatted again into a buffer of its size.
constexpr std::size_t kFirstTry = 4096;

// Returns the formatter's count: negative when it failed.
int FormatInto(std::string& result, const char* format, va_list args) {
    char first[kFirstTry];
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(first, sizeof first, format, args);
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof first) {
        result.assign(first);  // up to the first NUL, as a C text
    } else if (n >= 0) {
        std::vector<char> whole(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(whole.data(), whole.size(), format, again);
        result.assign(whole.data());
    }
    va_end(again);
    return n;
}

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
    if (errno == 0 && (value < INT_MIN || value > INT_MAX)) {
        errno = ERANGE;  // long is wider than the int the protocol carries
    }
    if (!(errno == 0 && (*tail == '\0'))) {
        ConversionFailed("str2int", "errno == 0 && (*tail == '\\0')");
    }
    return static_cast<int>(value);
}

float str2float(const std::string& s) {
    if (!(s.size() > 0)) {
        ConversionFailed("str2float", "s.size() > 0");
    }
    char* tail = nullptr;
    double parsed = 0;
    WithClassicNumbers([&] {
        errno = 0;
        parsed = std::strtod(s.c_str(), &tail);
    });
    const float val = static_cast<float>(parsed);
    if (!(errno == 0 && (*tail == '\0'))) {
        ConversionFailed("str2float", "errno == 0 && (*tail == '\\0')");
    }
    if (!std::isfinite(val)) {
        ConversionFailed("str2float", "std::isfinite(val)");
    }
    return val;
}

std::string ssprintf(const char* format, ...) {
    std::string result;
    int n = 0;
    va_list args;
    va_start(args, format);
    WithClassicNumbers([&] { n = FormatInto(result, format, args); });
    va_end(args);
    if (!(n >= 0)) {
        throw FormatError("ssprintf (twxpl): n >= 0");
    }
    return result;
}

std::string_view TrimBlanks(std::string_view text) {
    constexpr char kBlanks[] = " \t";
    const std::string_view::size_type first = text.find_first_not_of(kBlanks);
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
            start = end == std::string::npos ? end : text.find_first_not_of(white, end);
        }
        return pieces;
    }
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type at = text.find(delimiter, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
}
