// The number reader where the C++ library has no std::from_chars for floating point (libc++, which
// the macOS build and the Linux build for older systems carry): strtod_l with a "C" locale of its
// own, whatever locale the process or the thread is in. CMakeLists.txt chooses it.
#include <cerrno>
#include <clocale>
#include <cstdlib>
#if __has_include(<xlocale.h>)
#include <xlocale.h>  // macOS declares strtod_l here
#endif

#include "support/classic_format.h"

namespace {

// Made once, on the first call, and kept for the life of the process; null if it could not be.
locale_t ClassicLocale() {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return classic;
}

}  // namespace

bool ParseClassicDouble(const char* text, double& value, const char*& tail) {
    const locale_t classic = ClassicLocale();
    if (classic == static_cast<locale_t>(0)) {
        tail = text;
        return false;
    }
    const int saved_errno = errno;
    errno = 0;
    char* end = nullptr;
    const double parsed = strtod_l(text, &end, classic);
    const bool out_of_range = errno == ERANGE;
    errno = saved_errno;
    tail = end;
    if (end == text || out_of_range) {
        return false;
    }
    value = parsed;
    return true;
}
