/*
 * Pins down the text helpers. str2int and str2float convert a whole string or throw
 * ConversionError, whose message names the function and the check that failed. ssprintf formats
 * like printf into a std::string of any length. split cuts at a whole delimiter, or at runs of
 * white space when the delimiter is empty. Reading and formatting use a decimal point whatever the
 * process locale.
 */
#include "support/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_locale.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

struct IntCase {
    std::string text;
    int value;
};

TEST(Str2Int, AcceptsBase10WithLeadingSpaceAndSign) {
    // Leading zeros read as decimal, so "007" is 7. The minimum is written as -2147483647 - 1
    // because the literal 2147483648 does not fit in int.
    const IntCase cases[] = {{"42", 42},
                             {" 42", 42},
                             {"+7", 7},
                             {"-15", -15},
                             {"0", 0},
                             {"\t8", 8},
                             {"2147483647", 2147483647},
                             {"-2147483648", -2147483647 - 1},
                             {"007", 7}};
    for (const IntCase& c : cases) {
        EXPECT_EQ(str2int(c.text), c.value) << '"' << c.text << '"';
    }
}

struct RejectCase {
    std::string text;
    std::string check;
};

TEST(Str2Int, RejectsWithTheFailedCheck) {
    // The failed condition appears in the message as text, quotes and backslash included, so the
    // literal escapes the backslash.
    const std::string tail_check = "errno == 0 && (*tail == '\\0')";
    // Only the empty text fails the size check. Trailing characters, a hex prefix, a lone blank or
    // sign, values beyond int and a decimal point all fail the errno-and-tail check.
    const RejectCase cases[] = {
        {"", "s.size() > 0"},
        {"42 ", tail_check},
        {"4x", tail_check},
        {"0x10", tail_check},
        {" ", tail_check},
        {"-", tail_check},
        {"2147483648", tail_check},
        {"-2147483649", tail_check},
        {"99999999999999999999", tail_check},
        {"1.5", tail_check},
        {"%20118000", tail_check},
    };
    for (const RejectCase& c : cases) {
        try {
            str2int(c.text);
            ADD_FAILURE() << "accepted \"" << c.text << '"';
        } catch (const ConversionError& e) {
            EXPECT_THAT(e.what(), HasSubstr("str2int")) << c.text;
            EXPECT_THAT(e.what(), HasSubstr("twxpl")) << c.text;
            EXPECT_THAT(e.what(), HasSubstr(c.check)) << c.text;
        }
    }
}

TEST(Str2Int, StopsAtAnEmbeddedNul) {
    // The string holds 4 bytes, but the NUL ends the conversion, so 12 is read and "x" is never
    // seen.
    EXPECT_EQ(str2int(std::string("12\0x", 4)), 12);
}

TEST(Str2Float, AcceptsFiniteFloats) {
    const struct {
        std::string text;
        float value;
    } cases[] = {{"530", 530.0f},       {"-1.5", -1.5f}, {"2.5e3", 2500.0f}, {"1e-50", 0.0f},
                 {"1013.25", 1013.25f}, {" 3", 3.0f},    {"29.92", 29.92f}};
    for (const auto& c : cases) {
        EXPECT_EQ(str2float(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(Str2Float, RejectsWithTheFailedCheck) {
    const std::string tail_check = "errno == 0 && (*tail == '\\0')";
    // 1e999 overflows while being read, which sets errno. 1e39 is finite as a double and becomes
    // infinite only when narrowed to float, whose largest value is about 3.4e38, so it fails the
    // isfinite check instead.
    const RejectCase cases[] = {
        {"", "s.size() > 0"},
        {"1.5 ", tail_check},
        {"abc", tail_check},
        {"1e999", tail_check},
        {"inf", "std::isfinite(val)"},
        {"nan", "std::isfinite(val)"},
        {"1e39", "std::isfinite(val)"},
        {"-1e39", "std::isfinite(val)"},
    };
    for (const RejectCase& c : cases) {
        try {
            str2float(c.text);
            ADD_FAILURE() << "accepted \"" << c.text << '"';
        } catch (const ConversionError& e) {
            EXPECT_THAT(e.what(), HasSubstr("str2float")) << c.text;
            EXPECT_THAT(e.what(), HasSubstr(c.check)) << c.text;
        }
    }
}

TEST(Str2Float, ReadsADecimalPointWhateverTheProcessLocale) {
    const ProcessLocale german(kDecimalCommaLocale);
    if (!german.active()) {
        GTEST_SKIP() << "locale " << kDecimalCommaLocale << " is not installed (CI generates it)";
    }
    EXPECT_EQ(str2float("1013.25"), 1013.25f);
    // The comma is not taken as a decimal separator: reading stops at ',' and the tail check
    // fails.
    EXPECT_THROW(str2float("1013,25"), ConversionError);
    EXPECT_EQ(ssprintf("%.2f", 29.92), "29.92");
}

TEST(Ssprintf, FormatsLikePrintf) {
    EXPECT_EQ(ssprintf("%s;%d", "abc", 5), "abc;5");
    // The double nearest 2.005 lies just below it, so %.2f rounds it to 2.00.
    EXPECT_EQ(ssprintf("%05d|%.2f|%f", 350, 2.005, 0.0), "00350|2.00|0.000000");
    EXPECT_EQ(ssprintf("%s", ""), "");
}

TEST(Ssprintf, ReturnsLongResultsWhole) {
    const std::string long_text(20000, 'x');
    const std::string result = ssprintf("<%s>", long_text.c_str());
    // The result is checked by size and at both ends, so all 20000 characters must have been kept.
    ASSERT_EQ(result.size(), long_text.size() + 2);
    EXPECT_EQ(result.front(), '<');
    EXPECT_EQ(result.back(), '>');
}

TEST(Ssprintf, EndsAtTheFirstNul) {
    EXPECT_EQ(ssprintf("ab%cde", 0), "ab");
}

struct SplitCase {
    std::string text;
    std::string delimiter;
    std::vector<std::string> pieces;
};

TEST(Split, CutsAtTheWholeDelimiterOrAtWhiteSpace) {
    // With a delimiter, empty pieces are kept and each match is cut in turn, so "a:::b" on "::"
    // gives "a" and ":b". With an empty delimiter, runs of white space cut and empty pieces
    // vanish. Empty text gives no pieces at all, and non-ASCII bytes are not white space.
    const SplitCase cases[] = {
        {"a,b", ",", {"a", "b"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a,", ",", {"", "a", ""}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {"", "", {}},
        {"key=value=x", "=", {"key", "value", "x"}},
        {"a::b", "::", {"a", "b"}},
        {"a:::b", "::", {"a", ":b"}},
        {"=", "=", {"", ""}},
        {"  a \t b\n", "", {"a", "b"}},
        {"   ", "", {}},
        {"a\r\v\fb", "", {"a", "b"}},
        {"\xC3\xA9 x", "", {"\xC3\xA9", "x"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_THAT(split(c.text, c.delimiter), ElementsAreArray(c.pieces))
            << '"' << c.text << "\" on \"" << c.delimiter << '"';
    }
}

TEST(Split, ManyDelimitersGiveOneMorePiece) {
    const std::string commas(5000, ',');
    // 5000 commas give 5001 empty pieces, one more than the delimiters, with none lost between
    // adjacent matches.
    EXPECT_EQ(split(commas, ",").size(), 5001u);
}

}  // namespace
