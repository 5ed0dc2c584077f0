// The TESTVARS text byte for byte: hand-checked golden texts for an empty and a flying snapshot,
// its 21 lines, the places where it prints a value differently from the records, and a
// decimal-comma process locale.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "flight_snapshots.h"
#include "host_with_datarefs.h"
#include "process_locale.h"
#include "protocol/test_variables.h"
#include "record_items.h"
#include "simlink/flight_snapshot.h"

namespace {

// The text for a default-constructed snapshot. Latitude, longitude and altitude print six
// decimals, the ADF frequencies pad to five zeros and the transponder to four. The NAV2 "to:0" and
// the colon-less "ADF2 bearing" differ from their NAV1 and ADF1 counterparts, and the builder must
// keep that spacing byte for byte.
const char kZeroText[] =
    "latitude:0.000000 | longitude:0.000000 | altitude:0.000000\n"
    "airspeed: 0 | groundspeed: 0 | vertical_speed: 0\n"
    "pitch: 0 | bank: 0 | heading (true): 0 | mag var: 0\n"
    "com1 active: 0 standby: 0 | com2 active: 0 | standby: 0\n"
    "wind speed: 0 | direction: 0\n"
    "nav1 active: 0 standby: 0 | dme: 0 | speed: 0 | ttg: 0\n"
    "nav2 active: 0 standby: 0 | dme: 0 | speed: 0 | ttg: 0\n"
    "adf1: 00000 | adf2: 00000\n"
    "AP available: 0 | master: 0 | alt lock: 0 | altitude: 0\n"
    "AP vs_lock: 0 | vs: 0 | heading lock: 0 | hdg: 0\n"
    "APP HOLD: 0 | GS HOLD: 0 | REV HOLD: 0 | NAV LOCK: 0 | NAV SWITCH: 0\n"
    "transponder: 0000\n"
    "NAV1 ID:  | NAV2 ID:  | ADF1 ID:  | ADF2 ID: \n"
    "ADF1 bearing: 0 | ADF2 bearing 0\n"
    "NAV1:\n"
    "signal: 0 | bearing: 0 | loc: 0.00 | gs: 0.00 | gs alive:0 | OBS: 0 | to: 0 | radial: 0\n"
    "NAV2:\n"
    "signal: 0 | bearing: 0 | loc: 0.00 | gs: 0.00 | gs alive:0 | OBS: 0 | to:0 | radial: 0\n"
    "ENGINE count: 0 | type: 0 | RPM1: 0.00 | ET1: 0.00 | RPM2: 0.00 | ET2: 0.00\n"
    "ALTIMETER setting: 0.00 | reading: 0.00 | pressure: 0.00\n"
    "TURN rate: 0.00 | slip: 0.00";

// The text expected from TwinInFlight(). NAV1's identifier fills all forty bytes, ADF1's is empty,
// and the transponder pads to "0421".
const char kTwinText[] =
    "latitude:47.449889 | longitude:-122.311700 | altitude:4523.456000\n"
    "airspeed: 142 | groundspeed: 151 | vertical_speed: -700\n"
    "pitch: 0 | bank: -15 | heading (true): 271 | mag var: -15\n"
    "com1 active: 122800 standby: 118000 | com2 active: 121500 | standby: 119100\n"
    "wind speed: 12 | direction: 245\n"
    "nav1 active: 110300 standby: 111700 | dme: 12 | speed: 148 | ttg: 299\n"
    "nav2 active: 114700 standby: 113900 | dme: 0 | speed: -3 | ttg: 45\n"
    "adf1: 03620 | adf2: 02600\n"
    "AP available: 1 | master: 1 | alt lock: 1 | altitude: 8500\n"
    "AP vs_lock: 1 | vs: -500 | heading lock: 2 | hdg: 270\n"
    "APP HOLD: 1 | GS HOLD: 0 | REV HOLD: 0 | NAV LOCK: 2 | NAV SWITCH: 1\n"
    "transponder: 0421\n"
    "NAV1 ID: 0123456789ABCDEFGHIJ0123456789abcdefghij | NAV2 ID: SEA | ADF1 ID:  | ADF2 ID: BF\n"
    "ADF1 bearing: 312 | ADF2 bearing -45\n"
    "NAV1:\n"
    "signal: 1 | bearing: 3 | loc: -1.26 | gs: 0.40 | gs alive:1 | OBS: 163 | to: 1 | radial: 164\n"
    "NAV2:\n"
    "signal: 0 | bearing: 187 | loc: 25.40 | gs: -50.80 | gs alive:0 | OBS: 340 | to:2 | radial: "
    "338\n"
    "ENGINE count: 2 | type: 8 | RPM1: 1700.00 | ET1: 1259.90 | RPM2: 1650.50 | ET2: 1259.25\n"
    "ALTIMETER setting: 1013.09 | reading: 4525.80 | pressure: 1009.60\n"
    "TURN rate: 1.00 | slip: -3.50";

// The builder reads only the snapshot it is given; the host is reset so that each test starts
// from the same simulator, as the plugin's other tests do.
class TestVariablesTest : public HostWithDatarefs {};

// Both snapshots are compared whole, so a change to any byte, space or separator fails here.
TEST_F(TestVariablesTest, SnapshotsGiveTheGoldenTexts) {
    EXPECT_EQ(get_test_response(FlightSnapshot{}), kZeroText);
    EXPECT_EQ(get_test_response(TwinInFlight()), kTwinText);
}

TEST_F(TestVariablesTest, TextHasTwentyOneLinesAndNoLineEndAtTheEnd) {
    for (const FlightSnapshot& snapshot : {FlightSnapshot{}, TwinInFlight()}) {
        const std::string text = get_test_response(snapshot);
        // Twenty-one lines means twenty line ends, none of them after the last line.
        EXPECT_EQ(Split(text, '\n').size(), 21u);
        EXPECT_NE(text.back(), '\n');
        // Lines end in '\n' alone, never "\r\n".
        EXPECT_EQ(text.find('\r'), std::string::npos);
    }
}

// Each case changes a few fields of a default snapshot and checks a single line. The other lines
// are already covered by the golden texts.
TEST_F(TestVariablesTest, SingleValuesPrintAsTheirLineSays) {
    // A NaN in an integer field prints as 0, as the airspeed case shows.
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        void (*change)(FlightSnapshot&);
        // The loop indexes with line - 1.
        int line;  // counted from 1
        std::string expected;
    };
    const Case cases[] = {
        {"transponder 7 is padded to four digits", [](FlightSnapshot& s) { s.transponder = 7; }, 12,
         "transponder: 0007"},
        {"a five-digit transponder code keeps all digits",
         [](FlightSnapshot& s) { s.transponder = 12345; }, 12, "transponder: 12345"},
        {"ADF frequencies pad to five digits and are never cut",
         [](FlightSnapshot& s) {
             // 3500 has four digits and pads to "03500".
             s.adf1 = 3500;
             // 123456 has six digits and is printed whole, not cut to five.
             s.adf2 = 123456;
         },
         8, "adf1: 03500 | adf2: 123456"},
        {"the DME distance is truncated", [](FlightSnapshot& s) { s.nav1_dme_dist = 12.9f; }, 6,
         "nav1 active: 0 standby: 0 | dme: 12 | speed: 0 | ttg: 0"},
        {"the localizer needle keeps two decimals",
         [](FlightSnapshot& s) { s.nav1_localizer_needle = -1.256f; }, 16,
         "signal: 0 | bearing: 0 | loc: -1.26 | gs: 0.00 | gs alive:0 | OBS: 0 | to: 0 | "
         "radial: 0"},
        {"the magnetic variation is printed, truncated",
         [](FlightSnapshot& s) { s.magnetic_variation = -15.9f; }, 3,
         "pitch: 0 | bank: 0 | heading (true): 0 | mag var: -15"},
        {"the altimeter reading keeps two decimals",
         [](FlightSnapshot& s) { s.altimeter_reading = 4525.8f; }, 20,
         "ALTIMETER setting: 0.00 | reading: 4525.80 | pressure: 0.00"},
        {"RPM2 is printed for a single engine",
         [](FlightSnapshot& s) {
             // The engine count does not limit which RPM values are printed.
             s.engine_count = 1;
             // Index 1 is the second engine and prints as RPM2.
             s.engine_rpm[1] = 1650.5f;
         },
         19, "ENGINE count: 1 | type: 0 | RPM1: 0.00 | ET1: 0.00 | RPM2: 1650.50 | ET2: 0.00"},
        {"RPM2 is printed with no engine", [](FlightSnapshot& s) { s.engine_rpm[1] = 2000.0f; }, 19,
         "ENGINE count: 0 | type: 0 | RPM1: 0.00 | ET1: 0.00 | RPM2: 2000.00 | ET2: 0.00"},
        {"NaN and floats beyond the int range in integer values",
         [](FlightSnapshot& s) {
             s.airspeed = kNan;
             // 1e10 is beyond int and prints as 2147483647, the largest int.
             s.groundspeed = 1e10f;
             // -1e10 prints as -2147483648, the smallest int.
             s.vertical_speed = -1e10f;
         },
         2, "airspeed: 0 | groundspeed: 2147483647 | vertical_speed: -2147483648"},
        {"full identifiers print exactly their forty bytes",
         [](FlightSnapshot& s) {
             // Each buffer is filled to its end with no zero byte inside. The expected line holds
             // exactly kIdentifierBytes characters per identifier, so the builder must bound each
             // read by the buffer size.
             std::memset(s.nav1_id, 'N', kIdentifierBytes);
             std::memset(s.nav2_id, 'V', kIdentifierBytes);
             std::memset(s.adf1_id, 'A', kIdentifierBytes);
             std::memset(s.adf2_id, 'D', kIdentifierBytes);
             s.adf1_relative_bearing = 1.1f;  // no zero byte right after the last buffer
         },
         13,
         "NAV1 ID: " + std::string(kIdentifierBytes, 'N') +
             " | NAV2 ID: " + std::string(kIdentifierBytes, 'V') +
             " | ADF1 ID: " + std::string(kIdentifierBytes, 'A') +
             " | ADF2 ID: " + std::string(kIdentifierBytes, 'D')},
    };
    for (const Case& c : cases) {
        // A fresh snapshot for each case, so one case's changes never reach the next.
        FlightSnapshot s;
        c.change(s);
        const std::vector<std::string> lines = Split(get_test_response(s), '\n');
        // The line count is asserted before indexing, so lines[c.line - 1] stays in range.
        ASSERT_EQ(lines.size(), 21u) << c.what;
        EXPECT_EQ(lines[c.line - 1], c.expected) << c.what;
    }
}

// The builder must print decimal points whatever the process locale is.
TEST_F(TestVariablesTest, DecimalCommaLocaleStillPrintsDecimalPoints) {
    ProcessLocale german(kDecimalCommaLocale);
    // The locale may be missing on a machine, so the test skips rather than fails.
    if (!german.active()) {
        GTEST_SKIP() << "locale " << kDecimalCommaLocale << " is not installed (CI generates it)";
    }
    char plain[16];
    // This proves the locale is in effect for printf-style formatting: 1.5 with "%.2f" gives
    // "1,50". Under a decimal-point locale the comparison below would pass without testing
    // anything.
    std::snprintf(plain, sizeof plain, "%.2f", 1.5);
    ASSERT_STREQ(plain, "1,50") << "the locale does not use a decimal comma";

    // The same golden text as under the default locale, so no decimal comma reaches the reply.
    EXPECT_EQ(get_test_response(TwinInFlight()), kTwinText);
}

}  // namespace
