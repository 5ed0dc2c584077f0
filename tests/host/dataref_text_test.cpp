#include <stdexcept>
#include <string>
#include <vector>

#include "fresh_host.h"

namespace {

using xphost::DataType;

class DatarefText : public FreshHost {};

constexpr char kInt[] = "sim/cockpit/radios/com1_freq_hz";
constexpr char kFloat[] = "sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot";
constexpr char kDouble[] = "sim/flightmodel/position/latitude";
constexpr char kIntArray[] = "sim/aircraft/prop/acf_en_type";
// The float array; kIntArray is the int one.
constexpr char kArray[] = "sim/cockpit2/engine/indicators/prop_speed_rpm";
constexpr char kBytes[] = "sim/cockpit2/radios/indicators/nav1_nav_id";

// The tail of an array text: count pieces of ",0", so "0" + Zeros(15) is sixteen zeros.
std::string Zeros(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += ",0";
    }
    return text;
}

TEST_F(DatarefText, ShowsEachTypeInItsTextForm) {
    EXPECT_EQ(xphost::GetAsText(kInt), "12190");
    EXPECT_EQ(xphost::GetAsText(kFloat), "29.92");
    EXPECT_EQ(xphost::GetAsText(kDouble), "42.3656");
    EXPECT_EQ(xphost::GetAsText(kIntArray), "0" + Zeros(15));
    EXPECT_EQ(xphost::GetAsText("sim/cockpit2/engine/indicators/MPR_in_hg"),
              "29.91,29.91" + Zeros(14));
    EXPECT_EQ(xphost::GetAsText(kBytes), "IBOS");
    // This byte dataref starts with no text.
    EXPECT_EQ(xphost::GetAsText("sim/cockpit2/radios/indicators/adf2_nav_id"), "");
    // GetAsText throws on an unknown path, where SetFromText returns false.
    EXPECT_THROW(xphost::GetAsText("sim/unknown"), std::invalid_argument);
}

TEST_F(DatarefText, AcceptsTextsThatParseForTheType) {
    const struct {
        const char* path;
        std::string text;
        std::string shown;
    } cases[] = {
        {kInt, "12345", "12345"},
        {kInt, " -7\t", "-7"},
        {kInt, "2147483647", "2147483647"},
        {kInt, "-2147483648", "-2147483648"},
        {kFloat, "29.92469", "29.92469"},
        {kFloat, "1e3", "1000"},
        {kFloat, "-0.5", "-0.5"},
        {kDouble, "-71.0096123456789", "-71.0096123456789"},
        {kDouble, "0.30000000000000004", "0.30000000000000004"},
        {kDouble, "0.1", "0.1"},
        {kIntArray, "5", "5" + Zeros(15)},
        {kIntArray, "5, -1", "5,-1" + Zeros(14)},
        {kIntArray, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"},
        {kArray, "2500", "2500" + Zeros(15)},
        {kArray, "2500, 2450.5", "2500,2450.5" + Zeros(14)},
        {kArray, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"},
        {kBytes, "KBOS", "KBOS"},
        {kBytes, "", ""},
        {kBytes, std::string(149, 'A'), std::string(149, 'A')},
    };
    // Whitespace around a number is taken, and the int range is taken to its ends. 1e3 shows as
    // 1000, a double keeps all its digits, and fewer than 16 array elements fill from the front.
    // 149 bytes is the longest byte text accepted.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " <- '" + c.text + "'");
        // Reset before each case, so each array case starts from sixteen zeros.
        xphost::Reset();
        EXPECT_TRUE(xphost::SetFromText(c.path, c.text));
        EXPECT_EQ(xphost::GetAsText(c.path), c.shown);
    }
}

TEST_F(DatarefText, ArrayTextKeepsTheElementsItDoesNotName) {
    xphost::SetIntArray(kIntArray, {1, 2, 3, 4});
    xphost::SetFloatArray(kArray, {1, 2, 3, 4});
    for (const char* path : {kIntArray, kArray}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(xphost::SetFromText(path, "9"));
        // One element replaces only element 0: 1,2,3,4 becomes 9,2,3,4, then 9,8 replaces two.
        EXPECT_EQ(xphost::GetAsText(path), "9,2,3,4" + Zeros(12));
        ASSERT_TRUE(xphost::SetFromText(path, "9,8"));
        EXPECT_EQ(xphost::GetAsText(path), "9,8,3,4" + Zeros(12));
    }
}

TEST_F(DatarefText, ShorterByteTextClearsTheRestOfTheBuffer) {
    ASSERT_TRUE(xphost::SetFromText(kBytes, "X"));
    // The old IBOS bytes are cleared: X, then 149 zero bytes.
    EXPECT_EQ(xphost::GetBytes(kBytes), "X" + std::string(149, '\0'));
}

TEST_F(DatarefText, RefusesTextsThatDoNotParseAndChangesNothing) {
    const struct {
        const char* path;
        std::string text;
    } cases[] = {
        {"sim/unknown", "1"},
        {kInt, ""},
        {kInt, "  "},
        {kInt, "12.5"},
        {kInt, "12x"},
        {kInt, "0x10"},
        {kInt, "1 2"},
        {kInt, "2147483648"},
        {kInt, "-2147483649"},
        {kFloat, ""},
        {kFloat, "29.92inHg"},
        {kFloat, "nan"},
        {kFloat, "inf"},
        {kFloat, "-inf"},
        {kFloat, "1e39"},
        {kFloat, "."},
        {kDouble, "1e309"},
        {kDouble, "NaN"},
        {kDouble, "42,5"},
        {kIntArray, ""},
        {kIntArray, "5.5"},
        {kIntArray, "5,,2"},
        {kIntArray, "2147483648"},
        {kIntArray, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"},
        {kArray, ""},
        {kArray, "1,,2"},
        {kArray, "1,2,"},
        {kArray, ",1"},
        {kArray, "1;2"},
        {kArray, "1,inf"},
        {kArray, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"},
        {kBytes, std::string(150, 'A')},
        {kBytes, std::string(400, 'A')},
    };
    // Taken to check afterwards that a refused text, on sim/unknown too, adds no dataref.
    const std::vector<std::string> paths = xphost::DatarefPaths();
    // Refused for an int: empty and blank texts, hex, a fraction or trailing text, and one past
    // each int limit. Also refused: nan and inf, 1e39 past the float range and 1e309 past the
    // double range, and a decimal comma. Arrays refuse empty elements, a semicolon and 17
    // elements, and byte texts of 150 or more are refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " <- '" + c.text + "'");
        // An unknown path has no text to compare, so before is empty and left unchecked.
        const std::string before = xphost::HasDataref(c.path) ? xphost::GetAsText(c.path) : "";
        EXPECT_FALSE(xphost::SetFromText(c.path, c.text));
        if (xphost::HasDataref(c.path)) {
            EXPECT_EQ(xphost::GetAsText(c.path), before);
        }
    }
    EXPECT_EQ(xphost::DatarefPaths(), paths);
}

// twxpl-sim prints values with GetAsText and reads them back with SetFromText.
TEST_F(DatarefText, EveryStartingValueReadsBackFromItsText) {
    for (const std::string& path : xphost::DatarefPaths()) {
        SCOPED_TRACE(path);
        const std::string text = xphost::GetAsText(path);
        // The bytes are kept as well, since the text hides the zero padding that must also come
        // back.
        const std::string bytes =
            xphost::TypeOf(path) == DataType::Bytes ? xphost::GetBytes(path) : std::string();
        ASSERT_TRUE(xphost::SetFromText(path, text));
        EXPECT_EQ(xphost::GetAsText(path), text);
        if (xphost::TypeOf(path) == DataType::Bytes) {
            EXPECT_EQ(xphost::GetBytes(path), bytes);
        }
    }
}

TEST_F(DatarefText, TypedAccessRefusesUnknownPathsAndOtherTypes) {
    EXPECT_THROW(xphost::TypeOf("sim/unknown"), std::invalid_argument);
    EXPECT_THROW(xphost::SetInt("sim/unknown", 1), std::invalid_argument);
    EXPECT_THROW(xphost::SetInt(kFloat, 1), std::invalid_argument);
    EXPECT_THROW(xphost::SetFloat(kInt, 1), std::invalid_argument);
    EXPECT_THROW(xphost::SetDouble(kFloat, 1), std::invalid_argument);
    EXPECT_THROW(xphost::SetIntArray(kArray, {1}), std::invalid_argument);
    EXPECT_THROW(xphost::SetFloatArray(kBytes, {1}), std::invalid_argument);
    EXPECT_THROW(xphost::SetBytes(kArray, "x"), std::invalid_argument);
    EXPECT_THROW(xphost::GetInt(kDouble), std::invalid_argument);
    EXPECT_THROW(xphost::GetFloat(kInt), std::invalid_argument);
    EXPECT_THROW(xphost::GetDouble(kFloat), std::invalid_argument);
    EXPECT_THROW(xphost::GetIntArray(kInt), std::invalid_argument);
    EXPECT_THROW(xphost::GetFloatArray(kIntArray), std::invalid_argument);
    EXPECT_THROW(xphost::GetBytes(kArray), std::invalid_argument);
    // com1 still holds its starting value: none of the throwing calls wrote.
    EXPECT_EQ(xphost::GetInt(kInt), 12190);
}

TEST_F(DatarefText, TypedAccessRefusesMoreThanTheDatarefHolds) {
    EXPECT_THROW(xphost::SetIntArray(kIntArray, std::vector<int>(17, 1)), std::invalid_argument);
    EXPECT_THROW(xphost::SetFloatArray(kArray, std::vector<float>(17, 1.0f)),
                 std::invalid_argument);
    EXPECT_THROW(xphost::SetBytes(kBytes, std::string(151, 'B')), std::invalid_argument);
    // The refused over-long sets left the starting values in place.
    EXPECT_EQ(xphost::GetIntArray(kIntArray), std::vector<int>(16, 0));
    EXPECT_EQ(xphost::GetFloatArray(kArray), std::vector<float>(16, 0.0f));
    EXPECT_EQ(xphost::GetAsText(kBytes), "IBOS");

    // The host may fill a byte dataref to the last byte, without a terminator.
    xphost::SetBytes(kBytes, std::string(150, 'B'));
    // SetBytes takes all 150 bytes, where SetFromText refuses a 150-byte text.
    EXPECT_EQ(xphost::GetBytes(kBytes), std::string(150, 'B'));
    xphost::SetFloatArray(kArray, std::vector<float>(16, 7.0f));
    EXPECT_EQ(xphost::GetFloatArray(kArray), std::vector<float>(16, 7.0f));
}

}  // namespace
