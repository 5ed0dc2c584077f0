// The number reader where the C++ library has std::from_chars for floating point, which reads in
// the "C" locale by definition (libstdc++, MinGW-w64's included). CMakeLists.txt chooses it.
#include <charconv>
#include <cstring>
#include <system_error>

#include "support/classic_format.h"

bool ParseClassicDouble(const char* text, double& value, const char*& tail) {
    const char* at = text;
    while (*at != '\0' && std::strchr(" \t\n\v\f\r", *at) != nullptr) {
        ++at;
    }
    // from_chars takes a minus sign but not a plus.
    const bool plus = *at == '+';
    if (plus) {
        ++at;
    }
    const char* const end = at + std::strlen(at);
    double parsed = 0;
    const std::from_chars_result read = std::from_chars(at, end, parsed);
    if (read.ptr == at || (plus && *at == '-')) {
        tail = text;
        return false;
    }
    tail = read.ptr;
    if (read.ec != std::errc()) {
        return false;
    }
    value = parsed;
    return true;
}
