// The flight snapshot read through the stand-in host: which dataref feeds each value, the unit
// conversions and their precision, the autopilot modes, the engine count that bounds the
// per-engine reads, navaid identifiers that fill their buffer, and BindDatarefs' log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host_with_datarefs.h"
#include "protocol/records.h"
#include "record_items.h"
#include "simlink/datarefs.h"
#include "simlink/flight_snapshot.h"
#include "xplm/host_control.h"

namespace {

// UpdateFlightVars is called on the main thread only: the test thread is the host's main thread.
class SnapshotTest : public HostWithDatarefs {
  protected:
    // Reads through UpdateFlightVars into a freshly constructed snapshot. Any field the refresh
    // does not touch keeps whatever FlightSnapshot's own construction gives it.
    FlightSnapshot Refreshed() {
        FlightSnapshot snapshot;
        UpdateFlightVars(snapshot);
        return snapshot;
    }
};

// One expectation per row: host_value is written to the dataref at path, and after a refresh the
// field that member points to must equal expected. Each table holds one type and is written
// through that type's host setter.
template <typename T>
struct Row {
    const char* path;
    T host_value;
    T FlightSnapshot::*member;
    T expected;
};

// Every host value differs from the others, so a value read through the wrong handle shows.
const Row<double> kDoubleRows[] = {
    {"sim/flightmodel/position/latitude", 47.449889, &FlightSnapshot::latitude, 47.449889},
    {"sim/flightmodel/position/longitude", -122.3117, &FlightSnapshot::longitude, -122.3117},
    // Metres to feet in double precision.
    {"sim/flightmodel/position/elevation", 1000.0, &FlightSnapshot::altitude, 3280.8399},
};

// Rows without a conversion expect the host value unchanged. The converted rows work out as:
// groundspeed 10 becomes 19.438444; bank 10 and magnetic variation -14.3 come back negated; DME
// time 1.5 becomes 90 and 2.25 becomes 135, so times 60; slip 0.5 becomes -17.5, so times -35;
// turn rate 1.5 becomes 30, so times 20.
const Row<float> kFloatRows[] = {
    {"sim/flightmodel/position/indicated_airspeed", 142.9f, &FlightSnapshot::airspeed, 142.9f},
    {"sim/flightmodel/position/groundspeed", 10.0f, &FlightSnapshot::groundspeed, 19.438444f},
    {"sim/flightmodel/position/vh_ind_fpm", -700.9f, &FlightSnapshot::vertical_speed, -700.9f},
    {"sim/flightmodel/position/theta", 2.5f, &FlightSnapshot::pitch, 2.5f},
    {"sim/flightmodel/position/phi", 10.0f, &FlightSnapshot::bank, -10.0f},
    {"sim/flightmodel/position/magpsi", 271.6f, &FlightSnapshot::true_heading, 271.6f},
    {"sim/cockpit2/gauges/indicators/wind_speed_kts", 12.7f, &FlightSnapshot::wind_speed, 12.7f},
    {"sim/cockpit2/gauges/indicators/wind_heading_deg_mag", 245.3f, &FlightSnapshot::wind_direction,
     245.3f},
    {"sim/flightmodel/position/magnetic_variation", -14.3f, &FlightSnapshot::magnetic_variation,
     14.3f},
    {"sim/cockpit/radios/nav1_dme_dist_m", 12.346f, &FlightSnapshot::nav1_dme_dist, 12.346f},
    {"sim/cockpit/radios/nav1_dme_speed_kts", 148.994f, &FlightSnapshot::nav1_dme_speed, 148.994f},
    {"sim/cockpit/radios/nav1_dme_time_secs", 1.5f, &FlightSnapshot::nav1_dme_ttg, 90.0f},
    {"sim/cockpit/radios/nav2_dme_dist_m", 8.25f, &FlightSnapshot::nav2_dme_dist, 8.25f},
    {"sim/cockpit/radios/nav2_dme_speed_kts", 140.5f, &FlightSnapshot::nav2_dme_speed, 140.5f},
    {"sim/cockpit/radios/nav2_dme_time_secs", 2.25f, &FlightSnapshot::nav2_dme_ttg, 135.0f},
    {"sim/cockpit2/autopilot/altitude_dial_ft", 8500.0f, &FlightSnapshot::ap_alt_value, 8500.0f},
    {"sim/cockpit2/autopilot/vvi_dial_fpm", -500.0f, &FlightSnapshot::ap_vs_value, -500.0f},
    {"sim/cockpit2/autopilot/heading_dial_deg_mag_pilot", 270.5f, &FlightSnapshot::ap_heading,
     270.5f},
    {"sim/cockpit/radios/adf1_dir_degt", 312.7f, &FlightSnapshot::adf1_relative_bearing, 312.7f},
    {"sim/cockpit/radios/adf2_dir_degt", -45.9f, &FlightSnapshot::adf2_relative_bearing, -45.9f},
    {"sim/cockpit/radios/nav1_dir_degt", 3.2f, &FlightSnapshot::nav1_relative_bearing, 3.2f},
    // Dots to the apps' needle scale: the float nearest 50.8, times the dots.
    {"sim/cockpit/radios/nav1_hdef_dot", 1.0f, &FlightSnapshot::nav1_localizer_needle, 50.8f},
    {"sim/cockpit/radios/nav1_vdef_dot", -0.5f, &FlightSnapshot::nav1_glideslope_needle, -25.4f},
    {"sim/cockpit/radios/nav1_obs_degm", 163.9f, &FlightSnapshot::nav1_obs, 163.9f},
    {"sim/cockpit/radios/nav1_course_degm", 164.7f, &FlightSnapshot::nav1_radial, 164.7f},
    {"sim/cockpit/radios/nav2_dir_degt", 187.5f, &FlightSnapshot::nav2_relative_bearing, 187.5f},
    {"sim/cockpit/radios/nav2_hdef_dot", 2.0f, &FlightSnapshot::nav2_localizer_needle, 101.6f},
    {"sim/cockpit/radios/nav2_vdef_dot", 0.25f, &FlightSnapshot::nav2_glideslope_needle, 12.7f},
    {"sim/cockpit/radios/nav2_obs_degm", 340.0f, &FlightSnapshot::nav2_obs, 340.0f},
    {"sim/cockpit/radios/nav2_course_degm", 338.6f, &FlightSnapshot::nav2_radial, 338.6f},
    // One Hobbs meter feeds both engine times, seconds to hours.
    {"sim/time/hobbs_time", 5400.0f, &FlightSnapshot::engine1_et, 1.5f},
    {"sim/time/hobbs_time", 5400.0f, &FlightSnapshot::engine2_et, 1.5f},
    {"sim/cockpit2/gauges/indicators/altitude_ft_pilot", 4525.8f,
     &FlightSnapshot::altimeter_reading, 4525.8f},
    // Inches of mercury to hectopascals in single precision: 1013.09125, where float(1013.0912)
    // would be one step lower.
    {"sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot", 29.92f,
     &FlightSnapshot::altimeter_setting, 29.92f * 33.86f},
    // Likewise one step above float(1015.8).
    {"sim/weather/barometer_current_inhg", 30.0f, &FlightSnapshot::air_pressure, 1015.80005f},
    {"sim/cockpit2/gauges/indicators/slip_deg", 0.5f, &FlightSnapshot::turn_ball_pos, -17.5f},
    {"sim/cockpit2/gauges/indicators/turn_rate_roll_deg_pilot", 1.5f, &FlightSnapshot::turn_rate,
     30.0f},
};

// Radio frequencies come back multiplied by ten, for example 12345 becomes 123450 and ADF 362
// becomes 3620. Every other int passes through unchanged. The engine count of 2 also bounds the
// per-engine arrays set below.
const Row<int> kIntRows[] = {
    {"sim/cockpit/radios/com1_freq_hz", 12345, &FlightSnapshot::com1, 123450},
    {"sim/cockpit/radios/com1_stdby_freq_hz", 11800, &FlightSnapshot::com1_standby, 118000},
    {"sim/cockpit/radios/com2_freq_hz", 12150, &FlightSnapshot::com2, 121500},
    {"sim/cockpit/radios/com2_stdby_freq_hz", 11910, &FlightSnapshot::com2_standby, 119100},
    {"sim/cockpit/radios/nav1_freq_hz", 11030, &FlightSnapshot::nav1, 110300},
    {"sim/cockpit/radios/nav1_stdby_freq_hz", 11170, &FlightSnapshot::nav1_standby, 111700},
    {"sim/cockpit/radios/nav2_freq_hz", 11470, &FlightSnapshot::nav2, 114700},
    {"sim/cockpit/radios/nav2_stdby_freq_hz", 11390, &FlightSnapshot::nav2_standby, 113900},
    {"sim/cockpit/radios/adf1_freq_hz", 362, &FlightSnapshot::adf1, 3620},
    {"sim/cockpit/radios/adf2_freq_hz", 260, &FlightSnapshot::adf2, 2600},
    // One dataref read twice.
    {"sim/cockpit2/autopilot/autopilot_on", 17, &FlightSnapshot::ap_available, 17},
    {"sim/cockpit2/autopilot/autopilot_on", 17, &FlightSnapshot::ap_master, 17},
    {"sim/cockpit2/autopilot/approach_status", 21, &FlightSnapshot::ap_app_hold, 21},
    {"sim/cockpit2/autopilot/glideslope_status", 22, &FlightSnapshot::ap_gs_hold, 22},
    {"sim/cockpit2/autopilot/backcourse_status", 23, &FlightSnapshot::ap_rev_hold, 23},
    {"sim/cockpit2/autopilot/nav_status", 24, &FlightSnapshot::ap_nav_lock, 24},
    {"sim/cockpit/switches/HSI_selector", 25, &FlightSnapshot::ap_nav_switch, 25},
    {"sim/cockpit/radios/transponder_code", 4721, &FlightSnapshot::transponder, 4721},
    {"sim/cockpit/radios/nav1_CDI", 31, &FlightSnapshot::nav1_glideslope_alive, 31},
    {"sim/cockpit/radios/nav1_fromto", 32, &FlightSnapshot::nav1_to, 32},
    {"sim/cockpit/radios/nav2_CDI", 33, &FlightSnapshot::nav2_glideslope_alive, 33},
    {"sim/cockpit/radios/nav2_fromto", 34, &FlightSnapshot::nav2_to, 34},
    {"sim/cockpit2/radios/indicators/nav1_display_horizontal", 35, &FlightSnapshot::nav1_has_signal,
     35},
    {"sim/cockpit2/radios/indicators/nav2_display_horizontal", 36, &FlightSnapshot::nav2_has_signal,
     36},
    {"sim/aircraft/engine/acf_num_engines", 2, &FlightSnapshot::engine_count, 2},
};

// All host values are set first and a single refresh follows, so one UpdateFlightVars call must
// read every dataref.
TEST_F(SnapshotTest, EveryValueComesFromItsDatarefConverted) {
    for (const auto& row : kDoubleRows) {
        xphost::SetDouble(row.path, row.host_value);
    }
    // Both hobbs_time rows write 5400 to the same path. The later write replaces the earlier one,
    // so rows that share a path must carry equal host values.
    for (const auto& row : kFloatRows) {
        xphost::SetFloat(row.path, row.host_value);
    }
    for (const auto& row : kIntRows) {
        xphost::SetInt(row.path, row.host_value);
    }
    // X-Plane 12 keeps an engine type per engine: the first engine's is the aircraft's.
    xphost::SetIntArray("sim/aircraft/prop/acf_en_type", {8, 3});
    // Two elements per array, matching the engine count of 2, so both elements of each per-engine
    // field are read.
    xphost::SetFloatArray("sim/cockpit2/engine/indicators/prop_speed_rpm", {1700.0f, 1650.5f});
    xphost::SetFloatArray("sim/cockpit2/engine/indicators/MPR_in_hg", {24.56f, 24.48f});
    xphost::SetFloatArray("sim/cockpit2/engine/indicators/N1_percent", {97.5f, 96.0f});
    xphost::SetBytes("sim/cockpit2/radios/indicators/nav1_nav_id", "ISEA");
    xphost::SetBytes("sim/cockpit2/radios/indicators/nav2_nav_id", "SEA");
    // An empty identifier must come through as an empty string.
    xphost::SetBytes("sim/cockpit2/radios/indicators/adf1_nav_id", "");
    xphost::SetBytes("sim/cockpit2/radios/indicators/adf2_nav_id", "BF");

    const FlightSnapshot s = Refreshed();

    // EXPECT_EQ compares exactly, floats included. Each expected value is therefore the exact
    // float or double that the conversion yields, not an approximation.
    for (const auto& row : kDoubleRows) {
        EXPECT_EQ(s.*row.member, row.expected) << row.path;
    }
    for (const auto& row : kFloatRows) {
        EXPECT_EQ(s.*row.member, row.expected) << row.path;
    }
    for (const auto& row : kIntRows) {
        EXPECT_EQ(s.*row.member, row.expected) << row.path;
    }
    // 8 is the first element of the engine type array; the second engine's 3 must not be used.
    EXPECT_EQ(s.engine_type, 8);
    // The propeller speeds feed both engine_rpm and eng_rotor_rpm.
    EXPECT_EQ(std::vector<float>(s.engine_rpm, s.engine_rpm + 2),
              std::vector<float>({1700.0f, 1650.5f}));
    EXPECT_EQ(std::vector<float>(s.eng_rotor_rpm, s.eng_rotor_rpm + 2),
              std::vector<float>({1700.0f, 1650.5f}));
    EXPECT_EQ(std::vector<float>(s.eng_manifold_pressure, s.eng_manifold_pressure + 2),
              std::vector<float>({24.56f, 24.48f}));
    EXPECT_EQ(std::vector<float>(s.eng_N1_percent, s.eng_N1_percent + 2),
              std::vector<float>({97.5f, 96.0f}));
    EXPECT_STREQ(s.nav1_id, "ISEA");
    EXPECT_STREQ(s.nav2_id, "SEA");
    EXPECT_STREQ(s.adf1_id, "");
    EXPECT_STREQ(s.adf2_id, "BF");
    EXPECT_EQ(s.x_version, 0) << "the refresh leaves the version alone";
    EXPECT_TRUE(xphost::Journal().empty()) << "a refresh only reads";
}

// Altitude mode and vertical-speed status become 1 for any nonzero host value, including negatives
// (-1, -3) and values above one (2, 4). Heading mode is copied as it stands, so 2 stays 2 and 3
// stays 3.
TEST_F(SnapshotTest, AutopilotModesBecomeZeroOrOneExceptTheHeadingMode) {
    struct Case {
        int altitude_mode, vvi_status, heading_mode;
        int ap_alt_lock, ap_vs_lock, ap_heading_lock;
    };
    const Case cases[] = {
        {2, 0, 2, 1, 0, 2},   {0, 2, 0, 0, 1, 0}, {4, 1, 1, 1, 1, 1},
        {-1, -3, 3, 1, 1, 3}, {0, 0, 0, 0, 0, 0},
    };
    // Host values persist from one case to the next, so each case sets all three datarefs and does
    // not depend on the case before it.
    for (const Case& c : cases) {
        xphost::SetInt("sim/cockpit2/autopilot/altitude_mode", c.altitude_mode);
        xphost::SetInt("sim/cockpit2/autopilot/vvi_status", c.vvi_status);
        xphost::SetInt("sim/cockpit2/autopilot/heading_mode", c.heading_mode);
        const FlightSnapshot s = Refreshed();
        EXPECT_EQ(s.ap_alt_lock, c.ap_alt_lock) << "altitude_mode " << c.altitude_mode;
        EXPECT_EQ(s.ap_vs_lock, c.ap_vs_lock) << "vvi_status " << c.vvi_status;
        EXPECT_EQ(s.ap_heading_lock, c.ap_heading_lock) << "heading_mode " << c.heading_mode;
    }
}

// The snapshot with room behind it, so that a per-engine read beyond its two elements shows.
struct GuardedSnapshot {
    FlightSnapshot snapshot;
    // Members are laid out in declaration order, so a write past the snapshot's end lands in
    // padding or in these bytes. Each byte is filled with one pattern before the refresh and must
    // still hold it afterwards.
    std::array<unsigned char, 64> guard;
};

TEST_F(SnapshotTest, EngineCountBoundsThePerEngineReadsToTwoElements) {
    struct Case {
        int engine_count;
        int elements_read;
    };
    // The number of elements read is the engine count clamped to between zero and two: 16 reads
    // only two elements, and -1 reads none.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {16, 2}, {-1, 0}};

    // Sixteen engines' worth of values in the host, each one different.
    std::vector<float> rpm, manifold, n1;
    // Every element is distinct, so a value taken from the wrong engine index fails the
    // comparison. Sixteen elements are also enough that a read bounded only by the count would
    // overrun the two-element fields into the guard.
    for (int engine = 0; engine < 16; ++engine) {
        rpm.push_back(2000.0f + engine);
        manifold.push_back(20.0f + engine);
        n1.push_back(80.0f + engine);
    }
    xphost::SetFloatArray("sim/cockpit2/engine/indicators/prop_speed_rpm", rpm);
    xphost::SetFloatArray("sim/cockpit2/engine/indicators/MPR_in_hg", manifold);
    xphost::SetFloatArray("sim/cockpit2/engine/indicators/N1_percent", n1);

    for (const Case& c : cases) {
        SCOPED_TRACE("engine_count " + std::to_string(c.engine_count));
        xphost::SetInt("sim/aircraft/engine/acf_num_engines", c.engine_count);

        // What an earlier refresh left: elements not read must keep it.
        GuardedSnapshot g;
        // The sentinels are negative, distinct for each field and engine, and never equal to a
        // host value. An element the refresh skips must still hold its own sentinel.
        for (int engine = 0; engine < kSnapshotEngines; ++engine) {
            g.snapshot.engine_rpm[engine] = -1.0f - engine;
            g.snapshot.eng_rotor_rpm[engine] = -3.0f - engine;
            g.snapshot.eng_manifold_pressure[engine] = -5.0f - engine;
            g.snapshot.eng_N1_percent[engine] = -7.0f - engine;
        }
        // A nonzero version set before the refresh must survive it untouched.
        g.snapshot.x_version = 12345;
        g.guard.fill(0xA5);

        UpdateFlightVars(g.snapshot);

        const FlightSnapshot& s = g.snapshot;
        EXPECT_EQ(s.engine_count, c.engine_count) << "the count is stored as the host gives it";
        for (int engine = 0; engine < kSnapshotEngines; ++engine) {
            // An element must be overwritten exactly when its index is below the clamped count.
            // eng_rotor_rpm is expected to take the same propeller speeds as engine_rpm.
            const bool read = engine < c.elements_read;
            EXPECT_EQ(s.engine_rpm[engine], read ? rpm[engine] : -1.0f - engine) << engine;
            EXPECT_EQ(s.eng_rotor_rpm[engine], read ? rpm[engine] : -3.0f - engine) << engine;
            EXPECT_EQ(s.eng_manifold_pressure[engine], read ? manifold[engine] : -5.0f - engine)
                << engine;
            EXPECT_EQ(s.eng_N1_percent[engine], read ? n1[engine] : -7.0f - engine) << engine;
        }
        EXPECT_EQ(s.x_version, 12345);
        EXPECT_TRUE(std::all_of(g.guard.begin(), g.guard.end(), [](unsigned char byte) {
            return byte == 0xA5;
        })) << "a per-engine read ran past the snapshot";
    }
}

TEST_F(SnapshotTest, IdentifierFillingItsBufferIsCutAtFortyBytes) {
    // Longer than the kIdentifierBytes buffer, so the read has to stop at the buffer's end.
    const std::string host_text = "0123456789ABCDEFGHIJ0123456789abcdefghijKLMNO";  // 45 bytes
    const std::string first_forty = host_text.substr(0, kIdentifierBytes);
    xphost::SetBytes("sim/cockpit2/radios/indicators/nav1_nav_id", host_text);
    xphost::SetBytes("sim/cockpit2/radios/indicators/nav2_nav_id", "SEA");

    FlightSnapshot s;
    UpdateFlightVars(s);
    // Compares exactly kIdentifierBytes bytes instead of stopping at a NUL.
    EXPECT_EQ(std::string(s.nav1_id, kIdentifierBytes), first_forty);
    EXPECT_STREQ(s.nav2_id, "SEA") << "the read stays inside nav1_id";
    // The radio response splits into 34 items, with item 5 holding nav1's identifier and item 6
    // holding nav2's. Item 5 must equal all forty bytes, with nothing taken from the field that
    // follows.
    const std::vector<std::string> full = Items(get_radio_response(s));
    ASSERT_EQ(full.size(), 34u);
    EXPECT_EQ(full[5], first_forty);
    EXPECT_EQ(full[6], "SEA");

    // A shorter identifier later overwrites the buffer up to its NUL.
    xphost::SetBytes("sim/cockpit2/radios/indicators/nav1_nav_id", "BOS");
    // Refreshes into the same snapshot that still holds the forty bytes. Item 5 must then be just
    // "BOS", not "BOS" followed by the leftover tail.
    UpdateFlightVars(s);
    const std::vector<std::string> shorter = Items(get_radio_response(s));
    ASSERT_EQ(shorter.size(), 34u);
    EXPECT_EQ(shorter[5], "BOS");
}

// The fixture's BindDatarefs call must have logged exactly this one line and found the heading
// command.
TEST_F(SnapshotTest, BindDataRefsLogsThatTheHeadingCommandExists) {
    // The fixture has bound the handles on a fresh host.
    EXPECT_EQ(xphost::LogTexts(), std::vector<std::string>({"command_ap_hdg_lock exists"}));
    EXPECT_NE(command_ap_hdg_lock, nullptr);
}

}  // namespace
