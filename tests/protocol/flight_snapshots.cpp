/*
 * Builds TwinInFlight, the one hand-filled snapshot the golden-record tests print, by setting
 * every field directly and writing the four identifier buffers through SetIdentifier. Many values
 * sit at printing boundaries: 12.346 rounds to "12.35", 299.996 carries to "300.00", -3.999 gives
 * "-4.00", and -700.9 truncates to -700 where an item is an integer.
 */
#include "flight_snapshots.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Forty identifier characters and no NUL: the buffer is full.
constexpr char kFullIdentifier[] = "0123456789ABCDEFGHIJ0123456789abcdefghij";
// Fails the build if kIdentifierBytes changes, so this text keeps filling the buffer exactly and
// NAV1's identifier keeps having no terminator.
static_assert(sizeof(kFullIdentifier) - 1 == kIdentifierBytes);

// Copies at most 40 bytes; a shorter text is NUL-terminated and the rest zeroed.
void SetIdentifier(char (&identifier)[kIdentifierBytes], const char* text) {
    // Zeroing first leaves every byte past a short text zero: "SEA" gives three characters and 37
    // zero bytes, and "" an all-zero buffer.
    std::memset(identifier, 0, kIdentifierBytes);
    // The length is capped at the buffer and the terminator is never copied, so a 40-character
    // text fills all 40 bytes with no NUL and a longer one is cut to 40.
    std::memcpy(identifier, text, std::min<std::size_t>(std::strlen(text), kIdentifierBytes));
}

}  // namespace

FlightSnapshot TwinInFlight() {
    FlightSnapshot s;
    s.latitude = 47.449889;
    s.longitude = -122.3117;
    s.altitude = 4523.456;
    s.airspeed = 142.9f;
    s.groundspeed = 151.6f;
    s.vertical_speed = -700.9f;
    s.pitch = -0.5f;
    s.bank = -15.75f;
    s.true_heading = 271.6f;
    s.com1 = 122800;
    s.com1_standby = 118000;
    s.com2 = 121500;
    s.com2_standby = 119100;
    s.wind_speed = 12.7f;
    s.wind_direction = 245.3f;
    s.magnetic_variation = -15.4f;
    s.nav1 = 110300;
    s.nav1_standby = 111700;
    s.nav2 = 114700;
    s.nav2_standby = 113900;
    // ADF1 prints as "03620" in the nav and radio records but as "3620" in the hsi and cockpit
    // records.
    s.adf1 = 3620;
    s.adf2 = 2600;
    s.nav1_dme_dist = 12.346f;
    s.nav1_dme_speed = 148.994f;
    s.nav1_dme_ttg = 299.996f;
    s.nav2_dme_dist = 0.125f;
    s.nav2_dme_speed = -3.999f;
    s.nav2_dme_ttg = 45.0f;
    s.ap_available = 1;
    s.ap_master = 1;
    s.ap_alt_lock = 1;
    s.ap_alt_value = 8500.0f;
    s.ap_vs_lock = 1;
    s.ap_vs_value = -500.0f;
    s.ap_heading_lock = 2;
    s.ap_heading = 270.5f;
    s.ap_app_hold = 1;
    s.ap_gs_hold = 0;
    s.ap_rev_hold = 0;
    s.ap_nav_lock = 2;
    s.ap_nav_switch = 1;
    s.transponder = 421;
    SetIdentifier(s.nav1_id, kFullIdentifier);
    SetIdentifier(s.nav2_id, "SEA");
    SetIdentifier(s.adf1_id, "");
    SetIdentifier(s.adf2_id, "BF");
    s.adf1_relative_bearing = 312.7f;
    s.adf2_relative_bearing = -45.9f;
    s.nav1_relative_bearing = 3.2f;
    s.nav1_localizer_needle = -1.256f;
    s.nav1_glideslope_needle = 0.4f;
    s.nav1_glideslope_alive = 1;
    s.nav1_obs = 163.9f;
    s.nav1_to = 1;
    s.nav1_radial = 164.7f;
    s.nav2_relative_bearing = 187.5f;
    s.nav2_localizer_needle = 25.4f;
    s.nav2_glideslope_needle = -50.8f;
    s.nav2_glideslope_alive = 0;
    s.nav2_obs = 340.0f;
    s.nav2_to = 2;
    s.nav2_radial = 338.6f;
    s.nav1_has_signal = 1;
    s.nav2_has_signal = 0;
    s.engine_type = 8;
    s.engine_count = 2;
    s.engine1_et = 1259.9f;
    s.engine2_et = 1259.25f;
    s.engine_rpm[0] = 1700.0f;
    s.engine_rpm[1] = 1650.5f;
    s.altimeter_reading = 4525.8f;
    s.altimeter_setting = 1013.0912f;
    s.air_pressure = 1009.6f;
    s.turn_ball_pos = -3.5f;
    s.turn_rate = 1.005f;  // the float nearest 1.005 lies below it: "1.00"
    s.eng_manifold_pressure[0] = 24.56f;
    s.eng_manifold_pressure[1] = 24.48f;
    s.eng_rotor_rpm[0] = 1700.0f;
    s.eng_rotor_rpm[1] = 1650.5f;
    s.eng_N1_percent[0] = 97.5f;  // 0.975 in double precision lies just below, so "0.97"
    s.eng_N1_percent[1] = 96.0f;
    return s;
}
