/*
 * Formats printf-style text by walking the format itself: each "%" is parsed into a Conversion,
 * floating-point values are written with std::to_chars and padded here, and every other conversion
 * goes to snprintf one argument at a time. One private va_list copy is consumed in order, so each
 * conversion must read exactly the argument type its length modifier names. Any refused conversion
 * leaves `out` at its length before the call.
 */
#include "support/classic_format.h"

#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

// One conversion of a format: "%-08.3lf" and the like.
struct Conversion {
    // Kept as typed and in order, so that AppendByLibrary can rebuild the directive; a negative
    // "*" width adds a '-' here.
    std::string flags;   // of "-+ 0"
    int width = -1;      // none
    int precision = -1;  // none
    std::string length;  // "", "hh", "h", "l", "ll", "z", "j", "t"
    char type = 0;
};

bool IsFloating(char type) {
    return std::strchr("fFeEgG", type) != nullptr;
}

// Reads the conversion after a "%": false for one the plugin does not use. Widths and
// precisions given as "*" are taken from the arguments.
bool ReadConversion(const char*& at, va_list& args, Conversion& conversion) {
    // '#' and '\'' are refused at once; the others may repeat. For example "%-08.3lf" gives flags
    // "-0", width 8, precision 3, length "l" and type 'f'.
    while (*at != '\0' && std::strchr("-+ 0#'", *at) != nullptr) {
        if (*at == '#' || *at == '\'') {
            return false;
        }
        conversion.flags += *at++;
    }
    if (*at == '*') {
        // A negative "*" width means left alignment, as printf reads it: -5 becomes the '-' flag
        // and width 5.
        conversion.width = va_arg(args, int);
        if (conversion.width < 0) {
            conversion.flags += '-';
            conversion.width = -conversion.width;
        }
        ++at;
    } else if (std::isdigit(static_cast<unsigned char>(*at))) {
        conversion.width = 0;
        for (; std::isdigit(static_cast<unsigned char>(*at)); ++at) {
            conversion.width = conversion.width * 10 + (*at - '0');
        }
    }
    if (*at == '.') {
        ++at;
        // A lone "." means precision 0. A negative "*" precision stays negative and so counts as
        // none further on, both in AppendFloating and in the rebuilt directive.
        conversion.precision = 0;
        if (*at == '*') {
            conversion.precision = va_arg(args, int);
            ++at;
        } else {
            for (; std::isdigit(static_cast<unsigned char>(*at)); ++at) {
                conversion.precision = conversion.precision * 10 + (*at - '0');
            }
        }
    }
    // The two-letter modifiers are tried first so that "ll" is not taken as "l" followed by a type
    // 'l'.
    for (const char* length : {"hh", "ll", "h", "l", "z", "j", "t"}) {
        if (std::strncmp(at, length, std::strlen(length)) == 0) {
            conversion.length = length;
            at += std::strlen(length);
            break;
        }
    }
    conversion.type = *at;
    // Refuses a format that ends right after "%", an unknown type such as n, a or L, a floating
    // type with any modifier but "l" (which still means double), and %lc or %ls.
    if (conversion.type == '\0' || std::strchr("diouxXcsp%fFeEgG", conversion.type) == nullptr ||
        (IsFloating(conversion.type) && !conversion.length.empty() && conversion.length != "l") ||
        ((conversion.type == 'c' || conversion.type == 's') && !conversion.length.empty())) {
        return false;
    }
    ++at;
    return true;
}

bool Has(const Conversion& conversion, char flag) {
    return conversion.flags.find(flag) != std::string::npos;
}

// A number as printf writes it in the "C" locale: precision 6 unless given, letters in the
// conversion's case, then the sign the flags ask for and the width.
bool AppendFloating(std::string& out, const Conversion& conversion, double value) {
    // The lower-case type picks the to_chars style, and the original case decides the upper-casing
    // further on, so "%E" of 1.5 gives "1.500000E+00".
    const char type = static_cast<char>(std::tolower(static_cast<unsigned char>(conversion.type)));
    const std::chars_format style = type == 'f'   ? std::chars_format::fixed
                                    : type == 'e' ? std::chars_format::scientific
                                                  : std::chars_format::general;
    const int precision = conversion.precision < 0 ? 6 : conversion.precision;
    // Room for the 309 integer digits of the largest double, a sign, a point and about 200
    // decimals; past that to_chars reports an error and the whole format is refused.
    char digits[512];
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, value, style,
                      type == 'g' && precision == 0 ? 1 : precision);
    if (written.ec != std::errc()) {
        return false;
    }
    std::string number(digits, written.ptr);
    // Upper-cases "inf", "nan" and the exponent letter for F, E and G.
    if (conversion.type != type) {
        for (char& c : number) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    // The sign is split from the digits so that zero padding can go between them; "-0" keeps its
    // minus.
    const bool negative = !number.empty() && number.front() == '-';
    std::string sign = negative               ? "-"
                       : Has(conversion, '+') ? "+"
                       : Has(conversion, ' ') ? " "
                                              : "";
    if (negative) {
        number.erase(0, 1);
    }
    const std::size_t length = sign.size() + number.size();
    const std::size_t width = conversion.width < 0 ? 0 : static_cast<std::size_t>(conversion.width);
    if (length >= width) {
        out += sign + number;
    } else if (Has(conversion, '-')) {
        out += sign + number + std::string(width - length, ' ');
    } else if (Has(conversion, '0') && std::isdigit(static_cast<unsigned char>(number.front()))) {
        out += sign + std::string(width - length, '0') + number;
    } else {
        out += std::string(width - length, ' ') + sign + number;
    }
    return true;
}

// Any other conversion, by the C library, one argument at a time.
template <typename Value>
bool AppendByLibrary(std::string& out, const Conversion& conversion, Value value) {
    // Rebuilt from the parsed parts, so a "*" width or precision arrives as digits and snprintf
    // reads no further argument.
    std::string directive = "%" + conversion.flags;
    if (conversion.width >= 0) {
        directive += std::to_string(conversion.width);
    }
    if (conversion.precision >= 0) {
        directive += "." + std::to_string(conversion.precision);
    }
    directive += conversion.length;
    directive += conversion.type;
    // Most conversions fit in 64 bytes; a longer one, from a wide width or a long text, is
    // measured by the first call and written again into a buffer of exactly that size plus its
    // NUL.
    char first[64];
    const int n = std::snprintf(first, sizeof first, directive.c_str(), value);
    if (n < 0) {
        return false;
    }
    if (static_cast<std::size_t>(n) < sizeof first) {
        out.append(first, static_cast<std::size_t>(n));
    } else {
        std::string whole(static_cast<std::size_t>(n) + 1, '\0');
        std::snprintf(whole.data(), whole.size(), directive.c_str(), value);
        out.append(whole.data(), static_cast<std::size_t>(n));
    }
    return true;
}

template <typename Signed, typename Unsigned>
bool AppendInteger(std::string& out, const Conversion& conversion, va_list& args) {
    // Only d and i read a signed value; o, u, x and X read the unsigned type of the same size.
    if (conversion.type == 'd' || conversion.type == 'i') {
        return AppendByLibrary(out, conversion, static_cast<Signed>(va_arg(args, Signed)));
    }
    return AppendByLibrary(out, conversion, static_cast<Unsigned>(va_arg(args, Unsigned)));
}

// A conversion with no flag, width or precision: the common case, written without the library.
bool IsPlain(const Conversion& conversion) {
    return conversion.flags.empty() && conversion.width < 0 && conversion.precision < 0;
}

bool AppendConversion(std::string& out, const Conversion& conversion, va_list& args) {
    const std::string& length = conversion.length;
    switch (conversion.type) {
        case '%':
            out += '%';
            return true;
        case 'c':
            return AppendByLibrary(out, conversion, va_arg(args, int));
        case 's': {
            const char* text = va_arg(args, const char*);
            if (text == nullptr) {
                // A null text comes out as "(null)" instead of being read.
                text = "(null)";
            }
            if (IsPlain(conversion)) {
                out += text;
                return true;
            }
            return AppendByLibrary(out, conversion, text);
        }
        case 'p':
            return AppendByLibrary(out, conversion, va_arg(args, void*));
        default:
            break;
    }
    if (IsFloating(conversion.type)) {
        return AppendFloating(out, conversion, va_arg(args, double));
    }
    if ((conversion.type == 'd' || conversion.type == 'i') && length.empty() &&
        IsPlain(conversion)) {
        // 16 chars hold any 32-bit int; the longest is "-2147483648" at 11.
        char digits[16];
        const std::to_chars_result written =
            std::to_chars(digits, digits + sizeof digits, va_arg(args, int));
        out.append(digits, written.ptr);
        return true;
    }
    // Integers, promoted as variadic arguments are: hh and h arrive as int.
    if (length.empty() || length == "hh" || length == "h") {
        return AppendInteger<int, unsigned int>(out, conversion, args);
    }
    if (length == "l") {
        return AppendInteger<long, unsigned long>(out, conversion, args);
    }
    if (length == "ll") {
        return AppendInteger<long long, unsigned long long>(out, conversion, args);
    }
    if (length == "z") {
        return AppendInteger<std::ptrdiff_t, std::size_t>(out, conversion, args);
    }
    if (length == "j") {
        return AppendInteger<std::intmax_t, std::uintmax_t>(out, conversion, args);
    }
    // "t" reads ptrdiff_t for d and i and size_t otherwise, the same pair as "z".
    return AppendInteger<std::ptrdiff_t, std::size_t>(out, conversion, args);  // "t"
}

}  // namespace

bool AppendClassicFormat(std::string& out, const char* format, va_list args) {
    va_list own;
    // A copy, so that the helpers' va_arg calls advance only this list and the caller's stays as
    // it was.
    va_copy(own, args);
    // Where the appended text begins, both for the rollback and for the NUL search below.
    const std::size_t start = out.size();
    bool ok = true;
    for (const char* at = format; ok && *at != '\0';) {
        const char* percent = std::strchr(at, '%');
        if (percent == nullptr) {
            // No "%" is left: the rest is appended as it is and the loop ends.
            out += at;
            break;
        }
        out.append(at, static_cast<std::size_t>(percent - at));
        at = percent + 1;
        Conversion conversion;
        // The loop stops at the first refused conversion; "%%" passes through ReadConversion like
        // any other conversion.
        ok = ReadConversion(at, own, conversion) && AppendConversion(out, conversion, own);
    }
    va_end(own);
    if (!ok) {
        // Drops the partly written text, so `out` is exactly as it was before the call.
        out.resize(start);
        return false;
    }
    // A "%s" of a text or a "%c" of 0 may hold a NUL: the text ends there, as a C text does.
    const std::size_t nul = out.find('\0', start);
    if (nul != std::string::npos) {
        out.resize(nul);
    }
    return true;
}
