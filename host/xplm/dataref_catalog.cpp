/*
 * Builds the host's starting datarefs. StartingDatarefs passes each path, type, writability and
 * value to a local Catalog, which appends one Dataref per call and hands the whole list back with
 * Take. The order of the calls becomes the order of the returned vector, and so the order of the
 * table built from it and of DatarefPaths. Scalar entries store their value directly. Engine
 * arrays get 16 slots with only the first two filled. Byte entries get a zero-padded 150-byte
 * buffer.
 */
#include "xplm/dataref_catalog.h"

#include <algorithm>
#include <string>
#include <utility>

namespace xphost::internal {

namespace {

// Per-engine values of a twin: the elements of engines it does not have are 0.
template <typename T>
std::vector<T> TwinEngines(T engine1, T engine2) {
    // All kEngineSlots elements start value-initialised (0 for int and float), then the first two
    // take the twin's values; TwinEngines(29.91f, 29.91f) gives 29.91, 29.91 and fourteen zeros.
    std::vector<T> values(kEngineSlots, T{});
    values[0] = engine1;
    values[1] = engine2;
    return values;
}

// Collects entries for StartingDatarefs; each public method appends exactly one Dataref and sets
// its value before returning, so the reference from Add is used up before the next append can
// reallocate the vector.
class Catalog {
  public:
    void Int(const char* path, Access access, int value) {
        Add(path, DataType::Int, access).int_value = value;
    }
    void Float(const char* path, Access access, float value) {
        Add(path, DataType::Float, access).float_value = value;
    }
    void Double(const char* path, Access access, double value) {
        Add(path, DataType::Double, access).double_value = value;
    }
    // int[16] and float[16] in X-Plane 12.
    void IntEngines(const char* path, Access access, int engine1, int engine2) {
        Add(path, DataType::IntArray, access).ints = TwinEngines(engine1, engine2);
    }
    void FloatEngines(const char* path, Access access, float engine1, float engine2) {
        Add(path, DataType::FloatArray, access).floats = TwinEngines(engine1, engine2);
    }
    // byte[150] in X-Plane 12: a NUL-terminated text, the rest of the buffer zero.
    void Text(const char* path, Access access, const std::string& text) {
        Dataref& dataref = Add(path, DataType::Bytes, access);
        // The buffer is sized to kNavaidIdBytes and zeroed first, so every byte after the copied
        // text stays 0; for "IBOS", bytes 0 to 3 hold the letters and bytes 4 to 149 stay zero.
        dataref.bytes.assign(kNavaidIdBytes, 0);
        // std::copy writes text.size() bytes from the start of the buffer; every text passed in
        // this file is at most four characters, so a zero byte always follows it.
        std::copy(text.begin(), text.end(), dataref.bytes.begin());
    }

    // Moves the list out, leaving datarefs_ moved-from; StartingDatarefs calls it once, as its
    // last step.
    std::vector<Dataref> Take() { return std::move(datarefs_); }

  private:
    Dataref& Add(const char* path, DataType type, Access access) {
        // The returned reference points into datarefs_ and stays valid only until the next
        // emplace_back, which may reallocate.
        Dataref& dataref = datarefs_.emplace_back();
        dataref.path = path;
        dataref.type = type;
        dataref.access = access;
        return dataref;
    }

    std::vector<Dataref> datarefs_;
};

}  // namespace

// Each call builds a fresh, identical vector from these literals; the dataref table calls it when
// the table is first built.
std::vector<Dataref> StartingDatarefs() {
    constexpr Access kReadOnly = Access::ReadOnly;
    constexpr Access kWritable = Access::Writable;
    Catalog c;

    // On the general aviation ramp, facing 044 magnetic.
    c.Double("sim/flightmodel/position/latitude", kReadOnly, 42.3656);
    c.Double("sim/flightmodel/position/longitude", kReadOnly, -71.0096);
    c.Double("sim/flightmodel/position/elevation", kReadOnly, 7.62);
    c.Float("sim/flightmodel/position/indicated_airspeed", kWritable, 0.0f);
    c.Float("sim/flightmodel/position/groundspeed", kReadOnly, 0.0f);
    c.Float("sim/flightmodel/position/vh_ind_fpm", kWritable, 0.0f);
    c.Float("sim/flightmodel/position/theta", kWritable, 0.3f);
    c.Float("sim/flightmodel/position/phi", kWritable, 0.0f);
    c.Float("sim/flightmodel/position/magpsi", kReadOnly, 44.0f);
    c.Float("sim/flightmodel/position/magnetic_variation", kReadOnly, -14.3f);
    c.Float("sim/cockpit2/gauges/indicators/wind_speed_kts", kWritable, 8.0f);
    c.Float("sim/cockpit2/gauges/indicators/wind_heading_deg_mag", kWritable, 60.0f);

    // Radios in 10 kHz (ADF in kHz): ground and tower on COM 1, ATIS and clearance on COM 2,
    // the runway 4R localizer and the BOS VOR on the NAVs.
    c.Int("sim/cockpit/radios/com1_freq_hz", kWritable, 12190);
    // With the 10 kHz unit given above, 12880 stands for 128.80 MHz on the COM 1 standby.
    c.Int("sim/cockpit/radios/com1_stdby_freq_hz", kWritable, 12880);
    c.Int("sim/cockpit/radios/com2_freq_hz", kWritable, 13500);
    c.Int("sim/cockpit/radios/com2_stdby_freq_hz", kWritable, 12165);
    c.Int("sim/cockpit/radios/nav1_freq_hz", kWritable, 11030);
    c.Int("sim/cockpit/radios/nav1_stdby_freq_hz", kWritable, 11170);
    c.Int("sim/cockpit/radios/nav2_freq_hz", kWritable, 11270);
    c.Int("sim/cockpit/radios/nav2_stdby_freq_hz", kWritable, 11250);
    c.Int("sim/cockpit/radios/adf1_freq_hz", kWritable, 362);
    c.Int("sim/cockpit/radios/adf2_freq_hz", kWritable, 260);
    c.Int("sim/cockpit/radios/transponder_code", kWritable, 1200);

    // DME distances in nautical miles, speeds in knots, times in minutes.
    c.Float("sim/cockpit/radios/nav1_dme_dist_m", kWritable, 0.4f);
    c.Float("sim/cockpit/radios/nav1_dme_speed_kts", kWritable, 0.0f);
    c.Float("sim/cockpit/radios/nav1_dme_time_secs", kWritable, 0.0f);
    c.Float("sim/cockpit/radios/nav2_dme_dist_m", kWritable, 1.1f);
    c.Float("sim/cockpit/radios/nav2_dme_speed_kts", kWritable, 0.0f);
    c.Float("sim/cockpit/radios/nav2_dme_time_secs", kWritable, 0.0f);

    c.Text("sim/cockpit2/radios/indicators/nav1_nav_id", kWritable, "IBOS");
    c.Text("sim/cockpit2/radios/indicators/nav2_nav_id", kWritable, "BOS");
    c.Text("sim/cockpit2/radios/indicators/adf1_nav_id", kWritable, "LQ");
    c.Text("sim/cockpit2/radios/indicators/adf2_nav_id", kWritable, "");

    c.Float("sim/cockpit/radios/adf1_dir_degt", kWritable, 312.0f);
    c.Float("sim/cockpit/radios/adf2_dir_degt", kWritable, 90.0f);
    c.Float("sim/cockpit/radios/nav1_dir_degt", kWritable, 38.0f);
    c.Float("sim/cockpit/radios/nav1_hdef_dot", kWritable, -0.4f);
    c.Float("sim/cockpit/radios/nav1_vdef_dot", kWritable, 2.5f);
    // Marked ReadOnly: per host_control.h, a plugin write to it is refused and journaled, while
    // the host's SetInt and SetFromText still change it.
    c.Int("sim/cockpit/radios/nav1_CDI", kReadOnly, 1);
    c.Float("sim/cockpit/radios/nav1_obs_degm", kWritable, 35.0f);
    c.Int("sim/cockpit/radios/nav1_fromto", kWritable, 1);
    c.Float("sim/cockpit/radios/nav1_course_degm", kWritable, 35.0f);
    c.Float("sim/cockpit/radios/nav2_dir_degt", kWritable, 200.0f);
    c.Float("sim/cockpit/radios/nav2_hdef_dot", kWritable, 1.8f);
    c.Float("sim/cockpit/radios/nav2_vdef_dot", kWritable, 0.0f);
    c.Int("sim/cockpit/radios/nav2_CDI", kReadOnly, 0);
    c.Float("sim/cockpit/radios/nav2_obs_degm", kWritable, 220.0f);
    c.Int("sim/cockpit/radios/nav2_fromto", kWritable, 2);
    c.Float("sim/cockpit/radios/nav2_course_degm", kWritable, 220.0f);
    c.Int("sim/cockpit2/radios/indicators/nav1_display_horizontal", kReadOnly, 1);
    c.Int("sim/cockpit2/radios/indicators/nav2_display_horizontal", kReadOnly, 1);
    c.Int("sim/cockpit/switches/HSI_selector", kWritable, 0);

    // Autopilot off, dials set for the departure.
    c.Int("sim/cockpit2/autopilot/autopilot_on", kReadOnly, 0);
    c.Int("sim/cockpit2/autopilot/altitude_mode", kWritable, 0);
    c.Float("sim/cockpit2/autopilot/altitude_dial_ft", kWritable, 3000.0f);
    c.Int("sim/cockpit2/autopilot/vvi_status", kReadOnly, 0);
    c.Float("sim/cockpit2/autopilot/vvi_dial_fpm", kWritable, 0.0f);
    c.Int("sim/cockpit2/autopilot/heading_mode", kWritable, 0);
    c.Float("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot", kWritable, 44.0f);
    c.Int("sim/cockpit2/autopilot/approach_status", kReadOnly, 0);
    c.Int("sim/cockpit2/autopilot/glideslope_status", kReadOnly, 0);
    c.Int("sim/cockpit2/autopilot/backcourse_status", kReadOnly, 0);
    c.Int("sim/cockpit2/autopilot/nav_status", kReadOnly, 0);
    c.Int("sim/cockpit/autopilot/autopilot_mode", kWritable, 0);
    c.Int("sim/cockpit/autopilot/autopilot_state", kWritable, 0);

    // Two carburetted piston engines, stopped: manifold pressure at ambient.
    c.IntEngines("sim/aircraft/prop/acf_en_type", kReadOnly, 0, 0);
    // The count of 2 matches the two slots TwinEngines fills in each per-engine array.
    c.Int("sim/aircraft/engine/acf_num_engines", kWritable, 2);
    c.Float("sim/time/hobbs_time", kWritable, 4535640.0f);
    c.FloatEngines("sim/cockpit2/engine/indicators/prop_speed_rpm", kReadOnly, 0.0f, 0.0f);
    c.FloatEngines("sim/cockpit2/engine/indicators/MPR_in_hg", kWritable, 29.91f, 29.91f);
    c.FloatEngines("sim/cockpit2/engine/indicators/N1_percent", kWritable, 0.0f, 0.0f);

    c.Float("sim/cockpit2/gauges/indicators/altitude_ft_pilot", kWritable, 25.0f);
    c.Float("sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot", kWritable, 29.92f);
    c.Float("sim/weather/barometer_current_inhg", kReadOnly, 29.92f);
    c.Float("sim/cockpit2/gauges/indicators/slip_deg", kWritable, 0.0f);
    c.Float("sim/cockpit2/gauges/indicators/turn_rate_roll_deg_pilot", kWritable, 0.0f);

    // Hands back the entries in the order they were added; the Catalog itself is then discarded.
    return c.Take();
}

}  // namespace xphost::internal
