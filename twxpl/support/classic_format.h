// printf-style formatting and number reading with "." as the decimal point whatever locale the
// process runs in: the apps expect it, and another plugin in the simulator may set a locale with a
// decimal comma. The C library follows the process's locale, and on Windows it cannot be switched
// for one thread only, so floating-point numbers are written with std::to_chars, which is defined
// on the "C" locale, and read with std::from_chars or, where the C++ library lacks it for floating
// point, with strtod_l in a "C" locale (classic_parse_*.cpp, one of them chosen by the build). Any
// thread.
#pragma once

#include <cstdarg>
#include <string>

// Appends the formatted text to `out`, up to its first NUL as a C text would end. Floating-point
// conversions (f, F, e, E, g, G) come out exactly as printf writes them in the "C" locale; every
// other conversion is printf's own. False, with `out` as it was, for a conversion the plugin
// does not use (%n, %a, %lc, %ls, long double, the "#" and "'" flags) or a format cut short.
bool AppendClassicFormat(std::string& out, const char* format, va_list args);

// strtod in the "C" locale: blanks (the C locale's white space) and one sign before the number;
// `tail` is set just past the last character read. False, `tail` at `text`, for no number; a
// value beyond the double range is false too (strtod's ERANGE), with `tail` past it.
bool ParseClassicDouble(const char* text, double& value, const char*& tail);
