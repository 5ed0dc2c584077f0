/*
 * Formats every field of a FlightSnapshot into labelled, pipe-separated lines of text for
 * diagnostics. One format call takes all the values in the order of their labels: integral fields
 * are passed directly, angles, speeds and distances pass through Truncated into "%d" slots, and
 * float fields are widened for "%f" and "%.2f". The identifiers are turned into text through
 * IdentifierText.
 */
#include "protocol/test_variables.h"

#include "protocol/record_fields.h"
#include "support/text.h"

std::string get_test_response(const FlightSnapshot& s) {
    // Each argument must stay in the same position as its format slot, because a value moved out
    // of line would be printed under the wrong label or with the wrong type. "%05d" pads ADF
    // frequencies to five digits (362 becomes "00362"), and "%04d" pads the transponder to four
    // digits (700 becomes "0700").
    return ssprintf(
        "latitude:%f | longitude:%f | altitude:%f\n"
        "airspeed: %d | groundspeed: %d | vertical_speed: %d\n"
        "pitch: %d | bank: %d | heading (true): %d | mag var: %d\n"
        "com1 active: %d standby: %d | com2 active: %d | standby: %d\n"
        "wind speed: %d | direction: %d\n"
        "nav1 active: %d standby: %d | dme: %d | speed: %d | ttg: %d\n"
        "nav2 active: %d standby: %d | dme: %d | speed: %d | ttg: %d\n"
        "adf1: %05d | adf2: %05d\n"
        "AP available: %i | master: %i | alt lock: %i | altitude: %i\n"
        "AP vs_lock: %i | vs: %i | heading lock: %i | hdg: %i\n"
        "APP HOLD: %i | GS HOLD: %i | REV HOLD: %i | NAV LOCK: %i | NAV SWITCH: %i\n"
        "transponder: %04d\n"
        "NAV1 ID: %s | NAV2 ID: %s | ADF1 ID: %s | ADF2 ID: %s\n"
        "ADF1 bearing: %d | ADF2 bearing %d\n"
        "NAV1:\n"
        "signal: %d | bearing: %d | loc: %.2f | gs: %.2f | gs alive:%d | OBS: %d | to: %d | "
        "radial: %d\n"
        "NAV2:\n"
        "signal: %d | bearing: %d | loc: %.2f | gs: %.2f | gs alive:%d | OBS: %d | to:%d | "
        "radial: %d\n"
        "ENGINE count: %d | type: %d | RPM1: %.2f | ET1: %.2f | RPM2: %.2f | ET2: %.2f\n"
        "ALTIMETER setting: %.2f | reading: %.2f | pressure: %.2f\n"
        "TURN rate: %.2f | slip: %.2f",
        s.latitude, s.longitude, s.altitude, Truncated(s.airspeed), Truncated(s.groundspeed),
        Truncated(s.vertical_speed), Truncated(s.pitch), Truncated(s.bank),
        Truncated(s.true_heading), Truncated(s.magnetic_variation), s.com1, s.com1_standby, s.com2,
        s.com2_standby, Truncated(s.wind_speed), Truncated(s.wind_direction), s.nav1,
        s.nav1_standby, Truncated(s.nav1_dme_dist), Truncated(s.nav1_dme_speed),
        Truncated(s.nav1_dme_ttg), s.nav2, s.nav2_standby, Truncated(s.nav2_dme_dist),
        Truncated(s.nav2_dme_speed), Truncated(s.nav2_dme_ttg), s.adf1, s.adf2, s.ap_available,
        s.ap_master, s.ap_alt_lock, Truncated(s.ap_alt_value), s.ap_vs_lock,
        Truncated(s.ap_vs_value), s.ap_heading_lock, Truncated(s.ap_heading), s.ap_app_hold,
        s.ap_gs_hold, s.ap_rev_hold, s.ap_nav_lock, s.ap_nav_switch, s.transponder,
        IdentifierText(s.nav1_id).c_str(), IdentifierText(s.nav2_id).c_str(),
        IdentifierText(s.adf1_id).c_str(), IdentifierText(s.adf2_id).c_str(),
        Truncated(s.adf1_relative_bearing), Truncated(s.adf2_relative_bearing), s.nav1_has_signal,
        Truncated(s.nav1_relative_bearing), double{s.nav1_localizer_needle},
        double{s.nav1_glideslope_needle}, s.nav1_glideslope_alive, Truncated(s.nav1_obs), s.nav1_to,
        Truncated(s.nav1_radial), s.nav2_has_signal, Truncated(s.nav2_relative_bearing),
        double{s.nav2_localizer_needle}, double{s.nav2_glideslope_needle}, s.nav2_glideslope_alive,
        Truncated(s.nav2_obs), s.nav2_to, Truncated(s.nav2_radial), s.engine_count, s.engine_type,
        double{s.engine_rpm[0]}, double{s.engine1_et}, double{s.engine_rpm[1]},
        double{s.engine2_et}, double{s.altimeter_setting}, double{s.altimeter_reading},
        double{s.air_pressure}, double{s.turn_rate}, double{s.turn_ball_pos});
}
