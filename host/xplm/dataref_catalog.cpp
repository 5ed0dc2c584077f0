#include "xplm/dataref_catalog.h"

#include <algorithm>
#include <string>
#include <utility>

namespace xphost::internal {

namespace {

// Per-engine values of a twin: the elements of engines it does not have are 0.
template <typename T>
std::vector<T> TwinEngines(T engine1, T engine2) {
    std::vector<T> values(kEngineSlots, T{});
    values[0] = engine1;
    values[1] = engine2;
    return values;
}

class Catalog {
  public:
    void Int(const char* path, int value, Access access = Access::ReadOnly) {
        Dataref& dataref = Add(path, DataType::Int, access);
        dataref.int_value = value;
    }
    void Float(const char* path, float value, Access access = Access::ReadOnly) {
        Dataref& dataref = Add(path, DataType::Float, access);
        dataref.float_value = value;
    }
    void Double(const char* path, double value) {
        Dataref& dataref = Add(path, DataType::Double, Access::ReadOnly);
        dataref.double_value = value;
    }
    void IntEngines(const char* path, int engine1, int engine2) {
        Add(path, DataType::IntArray, Access::ReadOnly).ints = TwinEngines(engine1, engine2);
    }
    void FloatEngines(const char* path, float engine1, float engine2) {
        Add(path, DataType::FloatArray, Access::ReadOnly).floats = TwinEngines(engine1, engine2);
    }
    // A NUL-terminated text, the rest of the buffer zero.
    void Text(const char* path, const std::string& text) {
        Dataref& dataref = Add(path, DataType::Bytes, Access::ReadOnly);
        dataref.bytes.assign(kNavaidIdBytes, 0);
        std::copy(text.begin(), text.end(), dataref.bytes.begin());
    }

    std::vector<Dataref> Take() { return std::move(datarefs_); }

  private:
    Dataref& Add(const char* path, DataType type, Access access) {
        Dataref& dataref = datarefs_.emplace_back();
        dataref.path = path;
        dataref.type = type;
        dataref.access = access;
        return dataref;
    }

    std::vector<Dataref> datarefs_;
};

}  // namespace

std::vector<Dataref> StartingDatarefs() {
    constexpr Access kWritable = Access::Writable;
    Catalog c;

    // On the general aviation ramp, facing 044 magnetic.
    c.Double("sim/flightmodel/position/latitude", 42.3656);
    c.Double("sim/flightmodel/position/longitude", -71.0096);
    c.Double("sim/flightmodel/position/elevation", 7.62);
    c.Float("sim/flightmodel/position/indicated_airspeed", 0.0f);
    c.Float("sim/flightmodel/position/groundspeed", 0.0f);
    c.Float("sim/flightmodel/position/vh_ind_fpm", 0.0f);
    c.Float("sim/flightmodel/position/theta", 0.3f);
    c.Float("sim/flightmodel/position/phi", 0.0f);
    c.Float("sim/flightmodel/position/magpsi", 44.0f);
    c.Float("sim/flightmodel/position/magnetic_variation", -14.3f);
    c.Float("sim/cockpit2/gauges/indicators/wind_speed_kts", 8.0f);
    c.Float("sim/cockpit2/gauges/indicators/wind_heading_deg_mag", 60.0f);

    // Radios in 10 kHz (ADF in kHz): ground and tower on COM 1, ATIS and clearance on COM 2,
    // the runway 4R localizer and the BOS VOR on the NAVs.
    c.Int("sim/cockpit/radios/com1_freq_hz", 12190, kWritable);
    c.Int("sim/cockpit/radios/com1_stdby_freq_hz", 12880, kWritable);
    c.Int("sim/cockpit/radios/com2_freq_hz", 13500, kWritable);
    c.Int("sim/cockpit/radios/com2_stdby_freq_hz", 12165, kWritable);
    c.Int("sim/cockpit/radios/nav1_freq_hz", 11030, kWritable);
    c.Int("sim/cockpit/radios/nav1_stdby_freq_hz", 11170, kWritable);
    c.Int("sim/cockpit/radios/nav2_freq_hz", 11270, kWritable);
    c.Int("sim/cockpit/radios/nav2_stdby_freq_hz", 11250, kWritable);
    c.Int("sim/cockpit/radios/adf1_freq_hz", 362, kWritable);
    c.Int("sim/cockpit/radios/adf2_freq_hz", 260, kWritable);
    c.Int("sim/cockpit/radios/transponder_code", 1200, kWritable);

    // DME distances in nautical miles, speeds in knots, times in minutes.
    c.Float("sim/cockpit/radios/nav1_dme_dist_m", 0.4f);
    c.Float("sim/cockpit/radios/nav1_dme_speed_kts", 0.0f);
    c.Float("sim/cockpit/radios/nav1_dme_time_secs", 0.0f);
    c.Float("sim/cockpit/radios/nav2_dme_dist_m", 1.1f);
    c.Float("sim/cockpit/radios/nav2_dme_speed_kts", 0.0f);
    c.Float("sim/cockpit/radios/nav2_dme_time_secs", 0.0f);

    c.Text("sim/cockpit2/radios/indicators/nav1_nav_id", "IBOS");
    c.Text("sim/cockpit2/radios/indicators/nav2_nav_id", "BOS");
    c.Text("sim/cockpit2/radios/indicators/adf1_nav_id", "LQ");
    c.Text("sim/cockpit2/radios/indicators/adf2_nav_id", "");

    c.Float("sim/cockpit/radios/adf1_dir_degt", 312.0f);
    c.Float("sim/cockpit/radios/adf2_dir_degt", 90.0f);
    c.Float("sim/cockpit/radios/nav1_dir_degt", 38.0f);
    c.Float("sim/cockpit/radios/nav1_hdef_dot", -0.4f);
    c.Float("sim/cockpit/radios/nav1_vdef_dot", 2.5f);
    c.Int("sim/cockpit/radios/nav1_CDI", 1);
    c.Float("sim/cockpit/radios/nav1_obs_degm", 35.0f, kWritable);
    c.Int("sim/cockpit/radios/nav1_fromto", 1);
    c.Float("sim/cockpit/radios/nav1_course_degm", 35.0f);
    c.Float("sim/cockpit/radios/nav2_dir_degt", 200.0f);
    c.Float("sim/cockpit/radios/nav2_hdef_dot", 1.8f);
    c.Float("sim/cockpit/radios/nav2_vdef_dot", 0.0f);
    c.Int("sim/cockpit/radios/nav2_CDI", 0);
    c.Float("sim/cockpit/radios/nav2_obs_degm", 220.0f, kWritable);
    c.Int("sim/cockpit/radios/nav2_fromto", 2);
    c.Float("sim/cockpit/radios/nav2_course_degm", 220.0f);
    c.Int("sim/cockpit2/radios/indicators/nav1_display_horizontal", 1);
    c.Int("sim/cockpit2/radios/indicators/nav2_display_horizontal", 1);
    c.Int("sim/cockpit/switches/HSI_selector", 0, kWritable);

    // Autopilot off, dials set for the departure.
    c.Int("sim/cockpit2/autopilot/autopilot_on", 0);
    c.Int("sim/cockpit2/autopilot/altitude_mode", 0);
    c.Float("sim/cockpit2/autopilot/altitude_dial_ft", 3000.0f, kWritable);
    c.Int("sim/cockpit2/autopilot/vvi_status", 0);
    c.Float("sim/cockpit2/autopilot/vvi_dial_fpm", 0.0f, kWritable);
    c.Int("sim/cockpit2/autopilot/heading_mode", 0);
    c.Float("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot", 44.0f, kWritable);
    c.Int("sim/cockpit2/autopilot/approach_status", 0);
    c.Int("sim/cockpit2/autopilot/glideslope_status", 0);
    c.Int("sim/cockpit2/autopilot/backcourse_status", 0, kWritable);
    c.Int("sim/cockpit2/autopilot/nav_status", 0);
    c.Int("sim/cockpit/autopilot/autopilot_mode", 0, kWritable);
    c.Int("sim/cockpit/autopilot/autopilot_state", 0, kWritable);

    // Two carburetted piston engines, stopped: manifold pressure at ambient.
    c.IntEngines("sim/aircraft/prop/acf_en_type", 0, 0);
    c.Int("sim/aircraft/engine/acf_num_engines", 2);
    c.Float("sim/time/hobbs_time", 4535640.0f);
    c.FloatEngines("sim/cockpit2/engine/indicators/prop_speed_rpm", 0.0f, 0.0f);
    c.FloatEngines("sim/cockpit2/engine/indicators/MPR_in_hg", 29.91f, 29.91f);
    c.FloatEngines("sim/cockpit2/engine/indicators/N1_percent", 0.0f, 0.0f);

    c.Float("sim/cockpit2/gauges/indicators/altitude_ft_pilot", 25.0f);
    c.Float("sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot", 29.92f, kWritable);
    c.Float("sim/weather/barometer_current_inhg", 29.92f);
    c.Float("sim/cockpit2/gauges/indicators/slip_deg", 0.0f);
    c.Float("sim/cockpit2/gauges/indicators/turn_rate_roll_deg_pilot", 0.0f);

    return c.Take();
}

}  // namespace xphost::internal
