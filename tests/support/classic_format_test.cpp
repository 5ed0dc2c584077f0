// The plugin's own formatter against the C library's printf in the "C" locale, which it must
// match byte for byte, and the number reader against strtod.
#include "support/classic_format.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "process_locale.h"

namespace {

// Forwards the caller's variadic arguments to AppendClassicFormat and turns a refusal into the
// marker "<refused>", so one EXPECT_EQ covers both results. Any text written before a refusal is
// discarded.
std::string Classic(const char* format, ...) {
    std::string out;
    va_list args;
    va_start(args, format);
    const bool ok = AppendClassicFormat(out, format, args);
    va_end(args);
    return ok ? out : "<refused>";
}

// Gives the C library's output as the reference. The fixed 1024-byte buffer means vsnprintf would
// cut anything longer to 1023 characters, so only short results are compared against it.
std::string Library(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Every system's printf agrees on numbers; for a NaN with its sign bit set, glibc's writes "-nan"
// and others "nan", so the plugin writes what glibc does, on every system.
TEST(ClassicFormat, WritesNotANumberWithItsSignAsGlibcDoes) {
    // Negating the quiet NaN sets its sign bit. Traced through the pairs: %F writes upper case,
    // %+f puts a plus on the positive NaN, and width 6 pads the four characters of "-nan" with two
    // spaces on the left.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Classic("%f|%.2f|%e|%g|%F|%+f|%6f", nan, -nan, nan, -nan, nan, nan, -nan),
              "nan|-nan|nan|-nan|NAN|+nan|  -nan");
}

TEST(ClassicFormat, WritesFloatingPointNumbersAsPrintfDoesInTheCLocale) {
    const double inf = std::numeric_limits<double>::infinity();
    // The values include halfway cases for %.0f such as 0.5, 1.5, 2.5 and -2.5, decimals that
    // binary cannot hold exactly such as 2.005, both zeros, the infinities and the smallest
    // subnormal 4.9e-324. Rounding, sign and exponent edge cases all meet each format.
    const double values[] = {
        0.0,   -0.0, 1.0,  -1.5,  2.005,   29.92469,   1013.25,   0.5, 1.5,  2.5,      -2.5,
        0.125, 1e-7, 1e15, 1e300, -1e-300, 123456.789, 3280.8399, inf, -inf, 4.9e-324, 0.045};
    // The trailing "|" in "%-10.2f|" makes the right-hand padding of left-justified output visible
    // in the compared text.
    const char* formats[] = {"%f",   "%.2f", "%.1f",    "%.0f",    "%e",   "%.3e",   "%g",
                             "%.3g", "%.0g", "%G",      "%E",      "%F",   "%10.2f", "%-10.2f|",
                             "%+f",  "% f",  "%010.3f", "%+08.1f", "%.10f"};
    // Each format meets each value, and the failure message names both, so a mismatch points at a
    // single pair.
    for (const char* format : formats) {
        for (double value : values) {
            EXPECT_EQ(Classic(format, value), Library(format, value)) << format << " " << value;
        }
    }
}

TEST(ClassicFormat, WritesEverythingElseAsPrintfDoes) {
    EXPECT_EQ(Classic("%d;%i;%05d;%04d;%-4d|;%+d", 42, -7, 362, 7, 3, 9),
              Library("%d;%i;%05d;%04d;%-4d|;%+d", 42, -7, 362, 7, 3, 9));
    // The extremes of int give the longest digit strings. The minimum has a magnitude that int
    // cannot hold as a positive number.
    EXPECT_EQ(Classic("%d %d", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
              Library("%d %d", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    EXPECT_EQ(Classic("%u %x %X %o %zu %ld %lld", 7u, 255u, 255u, 8u, std::size_t{123}, -5L, -6LL),
              Library("%u %x %X %o %zu %ld %lld", 7u, 255u, 255u, 8u, std::size_t{123}, -5L, -6LL));
    EXPECT_EQ(Classic("%s|%10s|%-5s|%.2s|%c|%%", "abc", "right", "left", "cut", 'x'),
              Library("%s|%10s|%-5s|%.2s|%c|%%", "abc", "right", "left", "cut", 'x'));
    // The star width and the star precision take their values from the argument list before the
    // value they apply to, so 6 and 3 are consumed first.
    EXPECT_EQ(Classic("%*d|%.*f", 6, 42, 3, 1.23456), Library("%*d|%.*f", 6, 42, 3, 1.23456));
    const std::string long_text(20000, 'x');
    // 20000 characters exceed Library's buffer, so the expected text is built directly instead.
    EXPECT_EQ(Classic("<%s>", long_text.c_str()), "<" + long_text + ">");
    // The std::string holds a NUL after 'c'. Passed through c_str(), %s reads only up to that NUL,
    // so "z" never appears.
    EXPECT_EQ(Classic("ab%sde", std::string("c\0z", 3).c_str()), "abcde");
    // The NUL written by %c also drops the literal "de" that follows it in the format.
    EXPECT_EQ(Classic("ab%cde", 0), "ab") << "a text ends at its first NUL";
}

TEST(ClassicFormat, RefusesWhatThePluginDoesNotUse) {
    int written = 0;
    // The list holds %n, hex floats, the alternate-form and grouping flags, long double, wide
    // strings, a lone trailing % and an unknown conversion. Each must be refused as a whole rather
    // than partly written.
    const char* refused[] = {"%n", "%a", "%#x", "%'d", "%Lf", "%ls", "trailing %", "%q"};
    for (const char* format : refused) {
        // Every format gets &written, so %n would have a valid int to point at if it were carried
        // out.
        EXPECT_EQ(Classic(format, &written), "<refused>") << format;
    }
}

TEST(ClassicFormat, KeepsTheDecimalPointUnderADecimalCommaLocale) {
    // The checks only mean something when the decimal-comma locale took effect, so the test skips
    // when active() is false.
    const ProcessLocale german(kDecimalCommaLocale);
    if (!german.active()) {
        GTEST_SKIP() << "locale " << kDecimalCommaLocale << " is not installed (CI generates it)";
    }
    // In that locale printf itself would write "1013,250000". The classic formatter must still
    // write a point.
    EXPECT_EQ(Classic("%f;%.2f;%e;%g", 1013.25, 29.92, 1.5, 0.5),
              "1013.250000;29.92;1.500000e+00;0.5");
    double value = 0;
    const char* tail = nullptr;
    // Reading must also accept a point here, and it must consume the whole text, leaving tail on
    // the terminating NUL.
    EXPECT_TRUE(ParseClassicDouble("29.92", value, tail));
    EXPECT_EQ(value, 29.92);
    EXPECT_EQ(*tail, '\0');
}

TEST(ClassicParse, ReadsWhatStrtodReadsInTheCLocale) {
    // The texts cover leading blanks, lone and doubled signs, the empty text, overflow (1e999) and
    // underflow (1e-400), the inf and nan words, ".5" and "5.", a dangling exponent "1e", and
    // "12,5", where the comma ends the number.
    const char* texts[] = {"530",     "-1.5",   "2.5e3", "1e-50",  " 3",   "\t+7.25",
                           "1013.25", "1.5 ",   "abc",   "",       "-",    "+",
                           "1e999",   "-1e999", "inf",   "nan",    ".5",   "5.",
                           "1e",      "--1",    "+-1",   "0.1e+2", "12,5", "1e-400"};
    for (const char* text : texts) {
        char* library_tail = nullptr;
        // errno is cleared first because strtod only sets it, to ERANGE for out-of-range values.
        // The library counts as accepting only when there is no range error and at least one
        // character was consumed.
        errno = 0;
        const double library_value = std::strtod(text, &library_tail);
        const bool library_ok = errno == 0 && library_tail != text;
        double value = 0;
        const char* tail = nullptr;
        const bool ok = ParseClassicDouble(text, value, tail);
        EXPECT_EQ(ok, library_ok) << '"' << text << '"';
        // The end pointers must match exactly. For "1e", both must stop after "1", because an
        // exponent with no digits is not part of the number.
        EXPECT_EQ(tail, library_tail) << '"' << text << '"';
        // Values are compared only when both sides accept, and never for NaN, which equals
        // nothing, not even itself.
        if (ok && library_ok && !std::isnan(library_value)) {
            EXPECT_EQ(value, library_value) << '"' << text << '"';
        }
    }
}

}  // namespace
