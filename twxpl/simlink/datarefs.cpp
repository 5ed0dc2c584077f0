/*
 * Binds the simulator's datarefs and two commands to handles once; each call of UpdateFlightVars
 * then copies their current values into a FlightSnapshot, converting units and scaling on the way.
 * The handles the cockpit setters use are exported, and the rest stay private to this file.
 * BindDatarefs has to run before any read or setter, since until then every handle is a
 * zero-initialized null. Per-engine arrays are read only up to the snapshot's engine slots, and
 * radio frequencies are multiplied by ten with saturation.
 */
#include "simlink/datarefs.h"

#include <algorithm>
#include <climits>

#include "simlink/units.h"
#include "support/log.h"

// These are namespace-scope, so they are null until BindDatarefs assigns them. They are shared
// with the setters through the header; the setters write most of them and read g_ap_rev_hold.
XPLMDataRef g_com1, g_com1_standby, g_com2, g_com2_standby, g_nav1, g_nav1_standby, g_nav2,
    g_nav2_standby, g_adf1, g_adf2, g_ap_alt_value, g_ap_vs_value, g_ap_heading, g_ap_rev_hold,
    g_transponder, g_nav1_obs, g_nav2_obs, g_altimeter_setting;
// command_ap_back_course stays null when the simulator has no such command, and the back-course
// setter tests for that before pressing it.
XPLMCommandRef command_ap_hdg_lock, command_ap_back_course;

namespace {

// These handles are only read into the snapshot, so they stay file-local. XPLMFindDataRef leaves a
// handle null when the simulator has no such dataref.
XPLMDataRef g_latitude, g_longitude, g_altitude, g_airspeed, g_groundspeed, g_vertical_speed,
    g_pitch, g_bank, g_true_heading, g_wind_speed, g_wind_direction, g_magnetic_variation,
    g_nav1_dme_dist, g_nav1_dme_speed, g_nav1_dme_ttg, g_nav2_dme_dist, g_nav2_dme_speed,
    g_nav2_dme_ttg, g_ap_available, g_ap_master, g_ap_alt_lock, g_ap_vs_lock, g_ap_heading_lock,
    g_ap_app_hold, g_ap_gs_hold, g_ap_nav_lock, g_ap_nav_switch, g_nav1_id, g_nav2_id, g_adf1_id,
    g_adf2_id, g_adf1_relative_bearing, g_adf2_relative_bearing, g_nav1_relative_bearing,
    g_nav1_localizer_needle, g_nav1_glideslope_needle, g_nav1_glideslope_alive, g_nav1_to,
    g_nav1_radial, g_nav2_relative_bearing, g_nav2_localizer_needle, g_nav2_glideslope_needle,
    g_nav2_glideslope_alive, g_nav2_to, g_nav2_radial, g_nav1_has_signal, g_nav2_has_signal,
    g_engine_type, g_engine_count, g_engine_et, g_engine_rpm, g_altimeter_reading, g_air_pressure,
    g_turn_ball_pos, g_turn_rate, g_eng_manifold_pressure, g_eng_rotor_rpm, g_eng_N1_percent;

// The per-engine reads are confined to the snapshot's two elements whatever the aircraft reports.
int EnginesToRead(int engine_count) {
    // A count of 4 reads kSnapshotEngines elements and a negative count reads none, so
    // XPLMGetDatavf never writes past the snapshot's arrays.
    return std::clamp(engine_count, 0, kSnapshotEngines);
}

// Radio frequencies reach the apps times 10; an absurd host value saturates instead of overflowing.
int Times10(int host_value) {
    // The product is taken in long long, so it cannot overflow before clamping. For example, 11880
    // becomes 118800, while 300000000 would give 3000000000, which is above INT_MAX, so INT_MAX
    // comes back.
    return static_cast<int>(std::clamp<long long>(host_value * 10LL, INT_MIN, INT_MAX));
}

// Element 0 of an int array, such as the first engine's entry of a per-engine dataref; 0 when
// the host has no such array.
int FirstElement(XPLMDataRef handle) {
    // Starting at 0 is what yields 0 when the host copies nothing.
    int first = 0;
    // This asks for one element from offset 0. The returned count is not needed, since `first`
    // already holds the fallback.
    XPLMGetDatavi(handle, &first, 0, 1);
    return first;
}

void ReadIdentifier(XPLMDataRef handle, char (&identifier)[kIdentifierBytes]) {
    // Copies at most kIdentifierBytes bytes from offset 0, so a longer host value is cut to the
    // array's size.
    XPLMGetDatab(handle, identifier, 0, kIdentifierBytes);
}

}  // namespace

// Each lookup happens only here, and the handles are kept for every later frame, so a dataref
// missing now stays null until BindDatarefs runs again.
void BindDatarefs() {
    // The heading command's outcome is logged either way, while a missing back-course command
    // below is not logged.
    command_ap_hdg_lock = XPLMFindCommand("sim/autopilot/heading");
    if (command_ap_hdg_lock != nullptr) {
        Log("command_ap_hdg_lock exists");
    } else {
        Log("command_ap_hdg_lock is null!");
    }
    command_ap_back_course = XPLMFindCommand("sim/autopilot/back_course");
    g_latitude = XPLMFindDataRef("sim/flightmodel/position/latitude");
    g_longitude = XPLMFindDataRef("sim/flightmodel/position/longitude");
    g_altitude = XPLMFindDataRef("sim/flightmodel/position/elevation");
    g_airspeed = XPLMFindDataRef("sim/flightmodel/position/indicated_airspeed");
    g_groundspeed = XPLMFindDataRef("sim/flightmodel/position/groundspeed");
    g_vertical_speed = XPLMFindDataRef("sim/flightmodel/position/vh_ind_fpm");
    g_pitch = XPLMFindDataRef("sim/flightmodel/position/theta");
    g_bank = XPLMFindDataRef("sim/flightmodel/position/phi");
    g_true_heading = XPLMFindDataRef("sim/flightmodel/position/magpsi");
    g_com1 = XPLMFindDataRef("sim/cockpit/radios/com1_freq_hz");
    g_com1_standby = XPLMFindDataRef("sim/cockpit/radios/com1_stdby_freq_hz");
    g_com2 = XPLMFindDataRef("sim/cockpit/radios/com2_freq_hz");
    g_com2_standby = XPLMFindDataRef("sim/cockpit/radios/com2_stdby_freq_hz");
    g_wind_speed = XPLMFindDataRef("sim/cockpit2/gauges/indicators/wind_speed_kts");
    g_wind_direction = XPLMFindDataRef("sim/cockpit2/gauges/indicators/wind_heading_deg_mag");
    g_magnetic_variation = XPLMFindDataRef("sim/flightmodel/position/magnetic_variation");
    g_nav1 = XPLMFindDataRef("sim/cockpit/radios/nav1_freq_hz");
    g_nav1_standby = XPLMFindDataRef("sim/cockpit/radios/nav1_stdby_freq_hz");
    g_nav2 = XPLMFindDataRef("sim/cockpit/radios/nav2_freq_hz");
    g_nav2_standby = XPLMFindDataRef("sim/cockpit/radios/nav2_stdby_freq_hz");
    g_adf1 = XPLMFindDataRef("sim/cockpit/radios/adf1_freq_hz");
    g_adf2 = XPLMFindDataRef("sim/cockpit/radios/adf2_freq_hz");
    g_nav1_dme_dist = XPLMFindDataRef("sim/cockpit/radios/nav1_dme_dist_m");
    g_nav1_dme_speed = XPLMFindDataRef("sim/cockpit/radios/nav1_dme_speed_kts");
    g_nav1_dme_ttg = XPLMFindDataRef("sim/cockpit/radios/nav1_dme_time_secs");
    g_nav2_dme_dist = XPLMFindDataRef("sim/cockpit/radios/nav2_dme_dist_m");
    g_nav2_dme_speed = XPLMFindDataRef("sim/cockpit/radios/nav2_dme_speed_kts");
    g_nav2_dme_ttg = XPLMFindDataRef("sim/cockpit/radios/nav2_dme_time_secs");
    g_ap_available = XPLMFindDataRef("sim/cockpit2/autopilot/autopilot_on");
    g_ap_master = XPLMFindDataRef("sim/cockpit2/autopilot/autopilot_on");
    g_ap_alt_lock = XPLMFindDataRef("sim/cockpit2/autopilot/altitude_mode");
    g_ap_alt_value = XPLMFindDataRef("sim/cockpit2/autopilot/altitude_dial_ft");
    g_ap_vs_lock = XPLMFindDataRef("sim/cockpit2/autopilot/vvi_status");
    g_ap_vs_value = XPLMFindDataRef("sim/cockpit2/autopilot/vvi_dial_fpm");
    g_ap_heading_lock = XPLMFindDataRef("sim/cockpit2/autopilot/heading_mode");
    g_ap_heading = XPLMFindDataRef("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot");
    g_ap_app_hold = XPLMFindDataRef("sim/cockpit2/autopilot/approach_status");
    g_ap_gs_hold = XPLMFindDataRef("sim/cockpit2/autopilot/glideslope_status");
    // g_ap_rev_hold is exported because the back-course setter reads it to decide whether to press
    // the command.
    g_ap_rev_hold = XPLMFindDataRef("sim/cockpit2/autopilot/backcourse_status");
    g_ap_nav_lock = XPLMFindDataRef("sim/cockpit2/autopilot/nav_status");
    g_ap_nav_switch = XPLMFindDataRef("sim/cockpit/switches/HSI_selector");
    g_transponder = XPLMFindDataRef("sim/cockpit/radios/transponder_code");
    g_nav1_id = XPLMFindDataRef("sim/cockpit2/radios/indicators/nav1_nav_id");
    g_nav2_id = XPLMFindDataRef("sim/cockpit2/radios/indicators/nav2_nav_id");
    g_adf1_id = XPLMFindDataRef("sim/cockpit2/radios/indicators/adf1_nav_id");
    g_adf2_id = XPLMFindDataRef("sim/cockpit2/radios/indicators/adf2_nav_id");
    g_adf1_relative_bearing = XPLMFindDataRef("sim/cockpit/radios/adf1_dir_degt");
    g_adf2_relative_bearing = XPLMFindDataRef("sim/cockpit/radios/adf2_dir_degt");
    g_nav1_relative_bearing = XPLMFindDataRef("sim/cockpit/radios/nav1_dir_degt");
    g_nav1_localizer_needle = XPLMFindDataRef("sim/cockpit/radios/nav1_hdef_dot");
    g_nav1_glideslope_needle = XPLMFindDataRef("sim/cockpit/radios/nav1_vdef_dot");
    g_nav1_glideslope_alive = XPLMFindDataRef("sim/cockpit/radios/nav1_CDI");
    g_nav1_obs = XPLMFindDataRef("sim/cockpit/radios/nav1_obs_degm");
    g_nav1_to = XPLMFindDataRef("sim/cockpit/radios/nav1_fromto");
    g_nav1_radial = XPLMFindDataRef("sim/cockpit/radios/nav1_course_degm");
    g_nav2_relative_bearing = XPLMFindDataRef("sim/cockpit/radios/nav2_dir_degt");
    g_nav2_localizer_needle = XPLMFindDataRef("sim/cockpit/radios/nav2_hdef_dot");
    g_nav2_glideslope_needle = XPLMFindDataRef("sim/cockpit/radios/nav2_vdef_dot");
    g_nav2_glideslope_alive = XPLMFindDataRef("sim/cockpit/radios/nav2_CDI");
    g_nav2_obs = XPLMFindDataRef("sim/cockpit/radios/nav2_obs_degm");
    g_nav2_to = XPLMFindDataRef("sim/cockpit/radios/nav2_fromto");
    g_nav2_radial = XPLMFindDataRef("sim/cockpit/radios/nav2_course_degm");
    g_nav1_has_signal = XPLMFindDataRef("sim/cockpit2/radios/indicators/nav1_display_horizontal");
    g_nav2_has_signal = XPLMFindDataRef("sim/cockpit2/radios/indicators/nav2_display_horizontal");
    // acf_en_type is an array here, and UpdateFlightVars reads only its first element, through
    // FirstElement.
    g_engine_type = XPLMFindDataRef("sim/aircraft/prop/acf_en_type");
    g_engine_count = XPLMFindDataRef("sim/aircraft/engine/acf_num_engines");
    g_engine_et = XPLMFindDataRef("sim/time/hobbs_time");
    g_engine_rpm = XPLMFindDataRef("sim/cockpit2/engine/indicators/prop_speed_rpm");
    g_altimeter_reading = XPLMFindDataRef("sim/cockpit2/gauges/indicators/altitude_ft_pilot");
    // This is read in inches of mercury and converted to hectopascals in UpdateFlightVars;
    // SetAltimeter divides by the same factor to do the reverse.
    g_altimeter_setting =
        XPLMFindDataRef("sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot");
    g_air_pressure = XPLMFindDataRef("sim/weather/barometer_current_inhg");
    g_turn_ball_pos = XPLMFindDataRef("sim/cockpit2/gauges/indicators/slip_deg");
    g_turn_rate = XPLMFindDataRef("sim/cockpit2/gauges/indicators/turn_rate_roll_deg_pilot");
    g_eng_manifold_pressure = XPLMFindDataRef("sim/cockpit2/engine/indicators/MPR_in_hg");
    g_eng_rotor_rpm = XPLMFindDataRef("sim/cockpit2/engine/indicators/prop_speed_rpm");
    g_eng_N1_percent = XPLMFindDataRef("sim/cockpit2/engine/indicators/N1_percent");
}

// The reads follow the order later steps need: engine_count must be set before the per-engine
// array reads, which size themselves from it. Values that need no conversion are copied as the SDK
// returns them.
void UpdateFlightVars(FlightSnapshot& s) {
    s.latitude = XPLMGetDatad(g_latitude);
    s.longitude = XPLMGetDatad(g_longitude);
    // Multiplied by 3.2808399 feet per meter, so an elevation of 1000 m is stored as about 3280.8.
    s.altitude = XPLMGetDatad(g_altitude) * 3.2808399;
    s.airspeed = XPLMGetDataf(g_airspeed);
    // 1.9438444 is knots per meter per second, so 10 m/s becomes about 19.44.
    s.groundspeed = XPLMGetDataf(g_groundspeed) * 1.9438444f;
    s.vertical_speed = XPLMGetDataf(g_vertical_speed);
    s.pitch = XPLMGetDataf(g_pitch);
    // The sign is flipped, so a host value of 15 is stored as -15.
    s.bank = -XPLMGetDataf(g_bank);
    s.true_heading = XPLMGetDataf(g_true_heading);
    // A host value of 12345 is stored as 123450.
    s.com1 = Times10(XPLMGetDatai(g_com1));
    s.com1_standby = Times10(XPLMGetDatai(g_com1_standby));
    s.com2 = Times10(XPLMGetDatai(g_com2));
    s.com2_standby = Times10(XPLMGetDatai(g_com2_standby));
    s.wind_speed = XPLMGetDataf(g_wind_speed);
    s.wind_direction = XPLMGetDataf(g_wind_direction);
    // The sign is flipped like bank's, so 5 is stored as -5.
    s.magnetic_variation = -XPLMGetDataf(g_magnetic_variation);
    s.nav1 = Times10(XPLMGetDatai(g_nav1));
    s.nav1_standby = Times10(XPLMGetDatai(g_nav1_standby));
    s.nav2 = Times10(XPLMGetDatai(g_nav2));
    s.nav2_standby = Times10(XPLMGetDatai(g_nav2_standby));
    s.adf1 = Times10(XPLMGetDatai(g_adf1));
    s.adf2 = Times10(XPLMGetDatai(g_adf2));
    s.nav1_dme_dist = XPLMGetDataf(g_nav1_dme_dist);
    s.nav1_dme_speed = XPLMGetDataf(g_nav1_dme_speed);
    // Scaled by 60, so a host value of 2 is stored as 120.
    s.nav1_dme_ttg = XPLMGetDataf(g_nav1_dme_ttg) * 60.0f;
    s.nav2_dme_dist = XPLMGetDataf(g_nav2_dme_dist);
    s.nav2_dme_speed = XPLMGetDataf(g_nav2_dme_speed);
    s.nav2_dme_ttg = XPLMGetDataf(g_nav2_dme_ttg) * 60.0f;
    s.ap_available = XPLMGetDatai(g_ap_available);
    s.ap_master = XPLMGetDatai(g_ap_master);
    // Only these two lock fields are folded to 0 or 1. The other autopilot statuses keep the
    // host's raw value, such as back course's 2 for captured.
    s.ap_alt_lock = XPLMGetDatai(g_ap_alt_lock) != 0 ? 1 : 0;
    s.ap_alt_value = XPLMGetDataf(g_ap_alt_value);
    s.ap_vs_lock = XPLMGetDatai(g_ap_vs_lock) != 0 ? 1 : 0;
    s.ap_vs_value = XPLMGetDataf(g_ap_vs_value);
    s.ap_heading_lock = XPLMGetDatai(g_ap_heading_lock);
    s.ap_heading = XPLMGetDataf(g_ap_heading);
    s.ap_app_hold = XPLMGetDatai(g_ap_app_hold);
    s.ap_gs_hold = XPLMGetDatai(g_ap_gs_hold);
    s.ap_rev_hold = XPLMGetDatai(g_ap_rev_hold);
    s.ap_nav_lock = XPLMGetDatai(g_ap_nav_lock);
    s.ap_nav_switch = XPLMGetDatai(g_ap_nav_switch);
    s.transponder = XPLMGetDatai(g_transponder);
    // Each identifier array is overwritten from byte 0 up to its size on every frame.
    ReadIdentifier(g_nav1_id, s.nav1_id);
    ReadIdentifier(g_nav2_id, s.nav2_id);
    ReadIdentifier(g_adf1_id, s.adf1_id);
    ReadIdentifier(g_adf2_id, s.adf2_id);
    s.adf1_relative_bearing = XPLMGetDataf(g_adf1_relative_bearing);
    s.adf2_relative_bearing = XPLMGetDataf(g_adf2_relative_bearing);
    s.nav1_relative_bearing = XPLMGetDataf(g_nav1_relative_bearing);
    // Needle deflections are scaled by 50.8, so 0.5 becomes 25.4.
    s.nav1_localizer_needle = XPLMGetDataf(g_nav1_localizer_needle) * 50.8f;
    s.nav1_glideslope_needle = XPLMGetDataf(g_nav1_glideslope_needle) * 50.8f;
    s.nav1_glideslope_alive = XPLMGetDatai(g_nav1_glideslope_alive);
    s.nav1_obs = XPLMGetDataf(g_nav1_obs);
    s.nav1_to = XPLMGetDatai(g_nav1_to);
    s.nav1_radial = XPLMGetDataf(g_nav1_radial);
    s.nav2_relative_bearing = XPLMGetDataf(g_nav2_relative_bearing);
    s.nav2_localizer_needle = XPLMGetDataf(g_nav2_localizer_needle) * 50.8f;
    s.nav2_glideslope_needle = XPLMGetDataf(g_nav2_glideslope_needle) * 50.8f;
    s.nav2_glideslope_alive = XPLMGetDatai(g_nav2_glideslope_alive);
    s.nav2_obs = XPLMGetDataf(g_nav2_obs);
    s.nav2_to = XPLMGetDatai(g_nav2_to);
    s.nav2_radial = XPLMGetDataf(g_nav2_radial);
    s.nav1_has_signal = XPLMGetDatai(g_nav1_has_signal);
    s.nav2_has_signal = XPLMGetDatai(g_nav2_has_signal);
    // X-Plane 12 keeps the engine type per engine; the apps show the first engine's.
    s.engine_type = FirstElement(g_engine_type);
    // This must stay before the array reads below, which clamp their element count from this
    // value.
    s.engine_count = XPLMGetDatai(g_engine_count);
    // Divided by 3600, so 7200 becomes 2.0.
    s.engine1_et = XPLMGetDataf(g_engine_et) / 3600.0f;
    s.engine2_et = XPLMGetDataf(g_engine_et) / 3600.0f;
    // Reads EnginesToRead(engine_count) elements from index 0; with a count of 1, element 1 keeps
    // its value from the previous frame.
    XPLMGetDatavf(g_engine_rpm, s.engine_rpm, 0, EnginesToRead(s.engine_count));
    s.altimeter_reading = XPLMGetDataf(g_altimeter_reading);
    // Inches of mercury times kHectopascalsPerInchHg gives hectopascals, the unit SetAltimeter
    // takes back.
    s.altimeter_setting = XPLMGetDataf(g_altimeter_setting) * kHectopascalsPerInchHg;
    s.air_pressure = XPLMGetDataf(g_air_pressure) * kHectopascalsPerInchHg;
    // Slip is scaled by -35, so 1 becomes -35; the turn rate below is scaled by 20.
    s.turn_ball_pos = XPLMGetDataf(g_turn_ball_pos) * -35.0f;
    s.turn_rate = XPLMGetDataf(g_turn_rate) * 20.0f;
    // Each per-engine array uses the same count, so the three arrays stay aligned to the same
    // engines.
    XPLMGetDatavf(g_eng_manifold_pressure, s.eng_manifold_pressure, 0,
                  EnginesToRead(s.engine_count));
    XPLMGetDatavf(g_eng_rotor_rpm, s.eng_rotor_rpm, 0, EnginesToRead(s.engine_count));
    XPLMGetDatavf(g_eng_N1_percent, s.eng_N1_percent, 0, EnginesToRead(s.engine_count));
}
