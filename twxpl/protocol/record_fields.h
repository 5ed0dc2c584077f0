// How snapshot values become the fields of a record. Any thread.
#pragma once

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "simlink/flight_snapshot.h"

// A float or double for a "%d" field: truncated toward zero; NaN prints 0 and values beyond the
// int range are clamped, where a plain cast would be undefined.
template <typename Real>
int Truncated(Real value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= Real(2147483648.0)) {
        return std::numeric_limits<int>::max();
    }
    if (value <= Real(-2147483649.0)) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

// An identifier ends at its first NUL or after all its bytes, whichever comes first.
inline std::string IdentifierText(const char (&identifier)[kIdentifierBytes]) {
    return std::string(identifier, strnlen(identifier, kIdentifierBytes));
}
