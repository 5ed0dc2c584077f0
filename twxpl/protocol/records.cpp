/*
 * Formats a FlightSnapshot into semicolon-separated records, one builder per record kind. The
 * default record is the prefix of the nav, autopilot, HSI and similar records, and the navigation
 * block is shared by the HSI and cockpit records. Values wanted as whole numbers go through
 * Truncated. Two-decimal values are widened to double for %.2f. Identifiers are cut at their first
 * NUL before printing.
 */
#include "protocol/records.h"

#include "protocol/record_fields.h"
#include "support/text.h"

namespace {

// The navigation block the HSI and cockpit records share: frequencies, DME, bearings, needles,
// courses, signals, the autopilot heading and the four identifiers.
std::string NavigationFields(const FlightSnapshot& s) {
    // Each identifier's c_str comes from a temporary string that lives to the end of the full
    // expression, so the pointers stay valid until ssprintf returns.
    return ssprintf(
        "%d;%d;%d;%d;%d;%d;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;"
        "%d;%d;%d;%d;%d;%s;%s;%s;%s",
        s.nav1, s.nav1_standby, s.nav2, s.nav2_standby, s.adf1, s.adf2, double{s.nav1_dme_dist},
        double{s.nav1_dme_speed}, double{s.nav1_dme_ttg}, double{s.nav2_dme_dist},
        double{s.nav2_dme_speed}, double{s.nav2_dme_ttg}, Truncated(s.adf1_relative_bearing),
        Truncated(s.adf2_relative_bearing), Truncated(s.nav1_relative_bearing),
        Truncated(s.nav1_localizer_needle), Truncated(s.nav1_glideslope_needle),
        s.nav1_glideslope_alive, Truncated(s.nav1_obs), s.nav1_to, Truncated(s.nav1_radial),
        Truncated(s.nav2_relative_bearing), Truncated(s.nav2_localizer_needle),
        Truncated(s.nav2_glideslope_needle), s.nav2_glideslope_alive, Truncated(s.nav2_obs),
        s.nav2_to, Truncated(s.nav2_radial), s.nav1_has_signal, s.nav2_has_signal,
        Truncated(s.ap_heading), IdentifierText(s.nav1_id).c_str(),
        IdentifierText(s.nav2_id).c_str(), IdentifierText(s.adf1_id).c_str(),
        IdentifierText(s.adf2_id).c_str());
}

}  // namespace

std::string get_default_response(const FlightSnapshot& s) {
    // Latitude, longitude and altitude keep %f's six decimals, while the other numbers are
    // truncated toward zero: an airspeed of 121.9 prints 121, and a vertical speed of -3.7 prints
    // -3.
    return ssprintf("%f;%f;%f;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d", s.latitude, s.longitude,
                    s.altitude, Truncated(s.airspeed), Truncated(s.groundspeed),
                    Truncated(s.vertical_speed), Truncated(s.pitch), Truncated(s.bank),
                    Truncated(s.true_heading), 0, s.com1, s.com1_standby, Truncated(s.wind_speed),
                    Truncated(s.wind_direction));
}

std::string get_nav_response(const FlightSnapshot& s) {
    const std::string default_record = get_default_response(s);
    // ADF frequencies are zero-padded to five digits, so 350 prints 00350, and the DME values keep
    // two decimals, so 12.3 prints 12.30.
    return ssprintf("%s;%d;%d;%d;%d;%05d;%05d;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f",
                    default_record.c_str(), s.nav1, s.nav1_standby, s.nav2, s.nav2_standby, s.adf1,
                    s.adf2, double{s.nav1_dme_dist}, double{s.nav1_dme_speed},
                    double{s.nav1_dme_ttg}, double{s.nav2_dme_dist}, double{s.nav2_dme_speed},
                    double{s.nav2_dme_ttg});
}

std::string get_ap_response(const FlightSnapshot& s) {
    const std::string default_record = get_default_response(s);
    // The autopilot flags are printed as they are, while the altitude, vertical speed and heading
    // values are truncated.
    return ssprintf("%s;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d;%d,%d", default_record.c_str(),
                    s.ap_available, s.ap_master, s.ap_alt_lock, Truncated(s.ap_alt_value),
                    s.ap_vs_lock, Truncated(s.ap_vs_value), s.ap_heading_lock,
                    Truncated(s.ap_heading), s.ap_app_hold, s.ap_gs_hold, s.ap_rev_hold,
                    s.ap_nav_lock, s.ap_nav_switch);
}

std::string get_radio_response(const FlightSnapshot& s) {
    // The radio record does not start with the default record, and here the four identifiers come
    // before the frequencies.
    return ssprintf(
        "%d;%d;%d;%d;%d;%s;%s;%s;%s;%d;%d;%d;%d;%05d;%05d;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%d;%d;%d;%"
        "d;%d;%d;%d;%d;%d;%d;%d;%d;%d",
        s.com1, s.com1_standby, s.com2, s.com2_standby, s.transponder,
        IdentifierText(s.nav1_id).c_str(), IdentifierText(s.nav2_id).c_str(),
        IdentifierText(s.adf1_id).c_str(), IdentifierText(s.adf2_id).c_str(), s.nav1,
        s.nav1_standby, s.nav2, s.nav2_standby, s.adf1, s.adf2, double{s.nav1_dme_dist},
        double{s.nav1_dme_speed}, double{s.nav1_dme_ttg}, double{s.nav2_dme_dist},
        double{s.nav2_dme_speed}, double{s.nav2_dme_ttg}, s.ap_available, s.ap_master,
        s.ap_alt_lock, Truncated(s.ap_alt_value), s.ap_vs_lock, Truncated(s.ap_vs_value),
        s.ap_heading_lock, Truncated(s.ap_heading), s.ap_app_hold, s.ap_gs_hold, s.ap_rev_hold,
        s.ap_nav_lock, s.ap_nav_switch);
}

std::string get_hsi_response(const FlightSnapshot& s) {
    // The HSI record is the whole default record, then one semicolon, then the navigation block.
    return get_default_response(s) + ";" + NavigationFields(s);
}

std::string get_cockpit_response(const FlightSnapshot& s, float r22_prop_design_rpm) {
    // Only a twin reports its second engine; the N1 percentage goes out as a fraction; the rotor
    // speed as a fraction of the R22's design RPM, divided in single precision.
    const double second_engine_rpm = s.engine_count > 1 ? double{s.engine_rpm[1]} : 0.0;
    // An N1 of 85 percent prints 0.85.
    const double n1_fraction = double{s.eng_N1_percent[0]} / 100.0;
    // A rotor speed of 459 against 510 prints 0.90; the quotient is widened only after the
    // division.
    const double rotor_fraction = double{s.eng_rotor_rpm[0] / r22_prop_design_rpm};
    // Of the flight values in the head, only the altimeter reading is truncated to a whole number;
    // the rest keep two decimals.
    const std::string head =
        ssprintf("%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%d;%d;%.2f", s.altitude,
                 double{s.airspeed}, double{s.vertical_speed}, double{s.pitch}, double{s.bank},
                 double{s.true_heading}, double{s.turn_ball_pos}, double{s.turn_rate},
                 double{s.altimeter_setting}, double{s.air_pressure},
                 Truncated(s.altimeter_reading), 0, double{s.ap_heading});
    // Consecutive semicolons leave fields empty, which keeps every later field at its position. A
    // single-engine aircraft prints 0.00 for the second engine's rpm.
    const std::string engines =
        ssprintf("%.2f;%.2f;%.2f;%.2f;%d;%d;;%.2f;%.2f;;%.2f;;;", double{s.engine_rpm[0]},
                 double{s.engine1_et}, second_engine_rpm, double{s.engine1_et}, s.engine_count,
                 s.engine_type, n1_fraction, double{s.eng_manifold_pressure[0]}, rotor_fraction);
    // The three parts are joined with one semicolon each, in the order head, navigation block,
    // engines.
    return head + ";" + NavigationFields(s) + ";" + engines;
}
