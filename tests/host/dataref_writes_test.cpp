/*
 * Tests how the host takes the plugin's int and float dataref writes made through the SDK. A
 * writable dataref takes the value and a read-only one keeps its own. Both kinds of write land in
 * a journal that holds the path, the type, the value and whether the write was refused. A write of
 * the wrong type for the dataref changes nothing, stays out of the journal and is listed among the
 * host's mismatches instead. The host's own setters leave the journal alone, and an observer set
 * with OnWrite hears each journaled entry. The AutopilotLinks tests check the effects the host
 * applies when the mode and state datarefs are written.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "XPLMDataAccess.h"
#include "fresh_host.h"

namespace {

using xphost::DataType;
using xphost::JournalEntry;

// Adds nothing to FreshHost: each test starts from a reset host, and its observers are cleared in
// TearDown.
class DatarefWrites : public FreshHost {};

// Resolves the path on every call instead of keeping a handle, so each write goes through
// XPLMFindDataRef first.
void WriteInt(const char* path, int value) {
    XPLMSetDatai(XPLMFindDataRef(path), value);
}

void WriteFloat(const char* path, float value) {
    XPLMSetDataf(XPLMFindDataRef(path), value);
}

// Renders the journal one line per entry as "path = text", prefixed with "refused " when the host
// kept the old value, so a whole run of writes compares in one EXPECT_EQ.
std::vector<std::string> JournalTexts() {
    std::vector<std::string> texts;
    for (const JournalEntry& entry : xphost::Journal()) {
        texts.push_back((entry.refused ? "refused " : "") + entry.path + " = " + entry.Text());
    }
    return texts;
}

// X-Plane's writability as the catalog has it for every int and float dataref, the types the SDK
// writes: a writable one takes the write, a read-only one keeps its value; both are journaled.
TEST_F(DatarefWrites, WritableDatarefsTakeTheWriteAndReadOnlyOnesRefuseIt) {
    // Counted so the last two checks can prove the catalog has both kinds among its int and float
    // datarefs. Without them, a catalog that marked every one the same way would still pass the
    // loop.
    int writable = 0;
    int read_only = 0;
    for (const std::string& path : xphost::DatarefPaths()) {
        const DataType type = xphost::TypeOf(path);
        // Arrays, doubles and bytes are skipped, because XPLMSetDatai and XPLMSetDataf do not
        // apply to them; the mismatch test below shows what such writes do.
        if (type != DataType::Int && type != DataType::Float) {
            continue;
        }
        // Names the dataref in any failure message raised in this iteration.
        SCOPED_TRACE(path);
        const bool takes_writes = xphost::IsWritable(path);
        (takes_writes ? writable : read_only) += 1;
        // Read as text before the write, so a refused write can be checked without knowing each
        // dataref's starting value.
        const std::string before = xphost::GetAsText(path);
        // Cleared for each dataref, so the journal holds exactly this one write; the size of 1 is
        // asserted below.
        xphost::ClearJournal();
        // 43.25 is exact in binary (43 + 1/4), so its text is "43.25" with no rounding to allow
        // for.
        if (type == DataType::Int) {
            WriteInt(path.c_str(), 4321);
        } else {
            WriteFloat(path.c_str(), 43.25f);
        }
        EXPECT_EQ(xphost::GetAsText(path),
                  takes_writes ? (type == DataType::Int ? "4321" : "43.25") : before);
        // ASSERT rather than EXPECT, because the next three lines index entry 0.
        ASSERT_EQ(xphost::Journal().size(), 1u);
        EXPECT_EQ(xphost::Journal()[0].path, path);
        EXPECT_EQ(xphost::Journal()[0].is_float, type == DataType::Float);
        EXPECT_EQ(xphost::Journal()[0].refused, !takes_writes);
    }
    // The total of both counters is the number of int and float datarefs in the catalog.
    EXPECT_GT(writable, 0);
    EXPECT_GT(read_only, 0);
}

// A few of X-Plane 12.1's own facts that the plugin depends on.
TEST_F(DatarefWrites, CatalogCarriesXPlanesTypesAndWritability) {
    // Each row pairs a path with the type and writability the catalog must report. The array and
    // byte datarefs also get their lengths checked after the loop.
    const struct {
        const char* path;
        DataType type;
        bool writable;
    } facts[] = {
        {"sim/aircraft/prop/acf_en_type", DataType::IntArray, false},
        {"sim/cockpit2/autopilot/backcourse_status", DataType::Int, false},
        {"sim/cockpit2/autopilot/autopilot_on", DataType::Int, false},
        {"sim/cockpit/autopilot/autopilot_state", DataType::Int, true},
        {"sim/aircraft/engine/acf_num_engines", DataType::Int, true},
        {"sim/cockpit2/engine/indicators/prop_speed_rpm", DataType::FloatArray, false},
        {"sim/cockpit2/engine/indicators/N1_percent", DataType::FloatArray, true},
        {"sim/cockpit2/radios/indicators/nav1_nav_id", DataType::Bytes, true},
        {"sim/flightmodel/position/latitude", DataType::Double, false},
    };
    for (const auto& fact : facts) {
        SCOPED_TRACE(fact.path);
        EXPECT_EQ(xphost::TypeOf(fact.path), fact.type);
        EXPECT_EQ(xphost::IsWritable(fact.path), fact.writable);
    }
    // 16 ints, 16 floats and 150 bytes: the same lengths the mismatch messages below print as
    // float[16] and byte[150].
    EXPECT_EQ(xphost::GetIntArray("sim/aircraft/prop/acf_en_type").size(), 16u);
    EXPECT_EQ(xphost::GetFloatArray("sim/cockpit2/engine/indicators/N1_percent").size(), 16u);
    EXPECT_EQ(xphost::GetBytes("sim/cockpit2/radios/indicators/nav1_nav_id").size(), 150u);
    // For an unknown path the catalog query throws std::invalid_argument instead of answering
    // false.
    EXPECT_THROW(xphost::IsWritable("sim/unknown"), std::invalid_argument);
}

TEST_F(DatarefWrites, JournalKeepsTheWritesInOrderWithTheirText) {
    WriteInt("sim/cockpit/radios/com1_freq_hz", 12345);
    WriteInt("sim/cockpit/radios/com1_stdby_freq_hz", 11800);
    // The float quotient itself is stored. The journal's value equals it exactly once widened to
    // double (checked below), while its text is the shortest form that reads back, "29.92469".
    WriteFloat("sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot", 1013.25f / 33.86f);
    WriteFloat("sim/cockpit2/autopilot/vvi_dial_fpm", -500.0f);
    WriteInt("sim/cockpit/radios/transponder_code", 7700);
    WriteFloat("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot", 270.0f);
    // A second write to the same path adds a new entry rather than replacing the first. The
    // dataref ends on the last value, -1.
    WriteInt("sim/cockpit/radios/com1_freq_hz", -1);

    EXPECT_EQ(JournalTexts(), (std::vector<std::string>{
                                  "sim/cockpit/radios/com1_freq_hz = 12345",
                                  "sim/cockpit/radios/com1_stdby_freq_hz = 11800",
                                  "sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot = "
                                  "29.92469",
                                  "sim/cockpit2/autopilot/vvi_dial_fpm = -500",
                                  "sim/cockpit/radios/transponder_code = 7700",
                                  "sim/cockpit2/autopilot/heading_dial_deg_mag_pilot = 270",
                                  "sim/cockpit/radios/com1_freq_hz = -1",
                              }));
    EXPECT_EQ(xphost::GetInt("sim/cockpit/radios/com1_freq_hz"), -1);
    // value is a double. Equality with the widened float shows the written float was kept without
    // rounding.
    EXPECT_EQ(xphost::Journal()[2].value, static_cast<double>(1013.25f / 33.86f));

    xphost::ClearJournal();
    EXPECT_TRUE(xphost::Journal().empty());
}

// Builds entries directly, with no write at all, because Text depends only on is_float and value.
TEST_F(DatarefWrites, EntryTextIsTheIntOrTheShortestFloatThatReadsBack) {
    const struct {
        bool is_float;
        double value;
        const char* text;
    } cases[] = {
        {false, 12280, "12280"},
        {false, -2147483648.0, "-2147483648"},
        {true, 270.0f, "270"},
        {true, -500.0f, "-500"},
        {true, 0.1f, "0.1"},
        {true, 29.92469f, "29.92469"},
        {true, 1013.25f / 33.86f, "29.92469"},
        {true, 1.0e-7f, "1e-07"},
    };
    for (const auto& c : cases) {
        // Ints print as whole numbers, even -2147483648. Floats print in the shortest decimal that
        // parses back to the same float: 0.1f gives "0.1", not its longer double expansion; whole
        // floats drop the point ("270"); and 1.0e-7f turns to exponent form "1e-07".
        EXPECT_EQ((JournalEntry{"p", c.is_float, c.value}.Text()), c.text);
    }
}

TEST_F(DatarefWrites, ReadOnlyWritesAreRefusedAndMistypedOnesIgnored) {
    // A read-only dataref of the right type: the write is refused and journaled.
    WriteFloat("sim/flightmodel/position/groundspeed", 50.0f);
    WriteInt("sim/cockpit2/autopilot/autopilot_on", 1);
    // A float write to an int dataref is a mismatch, not a journal entry, so com1 keeps its
    // starting value 12190.
    WriteFloat("sim/cockpit/radios/com1_freq_hz", 12345.0f);
    WriteInt("sim/cockpit/radios/nav1_obs_degm", 90);
    WriteInt("sim/flightmodel/position/latitude", 1);
    WriteFloat("sim/cockpit2/engine/indicators/prop_speed_rpm", 2500.0f);
    WriteInt("sim/cockpit2/radios/indicators/nav1_nav_id", 0);
    // Null handles change nothing and appear in neither list below.
    XPLMSetDatai(nullptr, 5);
    XPLMSetDataf(nullptr, 5.0f);

    // Each value checked here is the dataref's value before any write, showing that none of the
    // seven writes landed.
    EXPECT_EQ(xphost::GetFloat("sim/flightmodel/position/groundspeed"), 0.0f);
    EXPECT_EQ(xphost::GetInt("sim/cockpit2/autopilot/autopilot_on"), 0);
    EXPECT_EQ(xphost::GetInt("sim/cockpit/radios/com1_freq_hz"), 12190);
    EXPECT_EQ(xphost::GetFloat("sim/cockpit/radios/nav1_obs_degm"), 35.0f);
    EXPECT_EQ(xphost::GetDouble("sim/flightmodel/position/latitude"), 42.3656);
    EXPECT_EQ(xphost::GetFloatArray("sim/cockpit2/engine/indicators/prop_speed_rpm")[0], 0.0f);
    EXPECT_EQ(xphost::GetAsText("sim/cockpit2/radios/indicators/nav1_nav_id"), "IBOS");
    // Only the writes of the dataref's own type reach the journal, refused.
    EXPECT_EQ(JournalTexts(), (std::vector<std::string>{
                                  "refused sim/flightmodel/position/groundspeed = 50",
                                  "refused sim/cockpit2/autopilot/autopilot_on = 1",
                              }));
    // Each mismatch names the SDK call, the path and the dataref's type, with the array length in
    // brackets. Refused writes of the right type do not appear here.
    EXPECT_EQ(xphost::Mismatches(),
              (std::vector<std::string>{
                  "XPLMSetDataf on sim/cockpit/radios/com1_freq_hz (int)",
                  "XPLMSetDatai on sim/cockpit/radios/nav1_obs_degm (float)",
                  "XPLMSetDatai on sim/flightmodel/position/latitude (double)",
                  "XPLMSetDataf on sim/cockpit2/engine/indicators/prop_speed_rpm (float[16])",
                  "XPLMSetDatai on sim/cockpit2/radios/indicators/nav1_nav_id (byte[150])",
              }));
}

TEST_F(DatarefWrites, WriteObserverSeesTheJournaledWritesOnly) {
    std::vector<std::string> seen;
    // The observer is handed each entry as it is journaled. It records only the text, so the
    // expected list holds bare values, with refused ones marked.
    xphost::OnWrite([&seen](const JournalEntry& entry) {
        seen.push_back((entry.refused ? "refused " : "") + entry.Text());
    });
    WriteInt("sim/cockpit/radios/adf1_freq_hz", 375);
    WriteInt("sim/cockpit2/autopilot/backcourse_status", 1);
    // An int write to a float dataref is a mismatch, so the observer never hears of it. The float
    // write after it is heard as "90".
    WriteInt("sim/cockpit/radios/nav2_obs_degm", 4);
    WriteFloat("sim/cockpit/radios/nav2_obs_degm", 90.0f);
    EXPECT_EQ(seen, (std::vector<std::string>{"375", "refused 1", "90"}));

    // An empty function removes the observer, so the next write leaves seen at three.
    xphost::OnWrite({});
    WriteInt("sim/cockpit/radios/adf1_freq_hz", 376);
    EXPECT_EQ(seen.size(), 3u);
}

// The host's own writes are not the plugin's: they are not journaled.
TEST_F(DatarefWrites, HostAccessIsNotJournaled) {
    xphost::SetInt("sim/cockpit/radios/com1_freq_hz", 12000);
    xphost::SetFloat("sim/flightmodel/position/groundspeed", 40.0f);
    // SetFromText returns whether the text was taken. The test needs it taken, so that an empty
    // journal means the write went unjournaled rather than never happened.
    ASSERT_TRUE(xphost::SetFromText("sim/cockpit/radios/adf1_freq_hz", "400"));
    EXPECT_TRUE(xphost::Journal().empty());
}

// Paths of the three linked autopilot datarefs. A plugin write to kMode or kState changes other
// datarefs as well, through the host.
class AutopilotLinks : public FreshHost {
  protected:
    static constexpr char kMode[] = "sim/cockpit/autopilot/autopilot_mode";
    static constexpr char kState[] = "sim/cockpit/autopilot/autopilot_state";
    static constexpr char kOn[] = "sim/cockpit2/autopilot/autopilot_on";
};

TEST_F(AutopilotLinks, ModeTwoSwitchesTheAutopilotOnAnyOtherOff) {
    const struct {
        int mode;
        int on;
    } writes[] = {{2, 1}, {0, 0}, {2, 1}, {1, 0}, {2, 1}, {-2, 0}, {3, 0}};
    for (const auto& w : writes) {
        WriteInt(kMode, w.mode);
        EXPECT_EQ(xphost::GetInt(kOn), w.on) << "mode " << w.mode;
        EXPECT_EQ(xphost::GetInt(kMode), w.mode);
    }
}

// A flag, the mode dataref its button toggles, and the mode's engaged value.
struct ApButton {
    int flag;
    const char* mode_path;
    int engaged;
};

// Writing a flag to autopilot_state toggles its mode dataref between 0 and the engaged value. For
// example, 16 sets vvi_status to 2, and a second 16 sets it back to 0.
const ApButton kApButtons[] = {
    {2, "sim/cockpit2/autopilot/heading_mode", 1},
    {16, "sim/cockpit2/autopilot/vvi_status", 2},
    {256, "sim/cockpit2/autopilot/approach_status", 1},
    {16384, "sim/cockpit2/autopilot/altitude_mode", 4},
};

TEST_F(AutopilotLinks, EachButtonTogglesItsModeAndTheStateShowsIt) {
    for (const ApButton& button : kApButtons) {
        SCOPED_TRACE(button.mode_path);
        // The first press engages: the mode holds its engaged value, and the state holds the flag.
        WriteInt(kState, button.flag);
        EXPECT_EQ(xphost::GetInt(button.mode_path), button.engaged);
        EXPECT_EQ(xphost::GetInt(kState), button.flag);
        // The same flag again disengages. The state goes back to 0 because no other mode is
        // engaged.
        WriteInt(kState, button.flag);
        EXPECT_EQ(xphost::GetInt(button.mode_path), 0);
        EXPECT_EQ(xphost::GetInt(kState), 0);
    }
}

// The state is a bitmask of engaged modes. Writes of 2, 16384 and 256 leave 2|16384|256 = 16642;
// writing 2 again clears only that bit, leaving 16640.
TEST_F(AutopilotLinks, StateHoldsTheFlagsOfEveryEngagedMode) {
    WriteInt(kState, 2);
    WriteInt(kState, 16384);
    WriteInt(kState, 256);
    EXPECT_EQ(xphost::GetInt(kState), 2 | 16384 | 256);
    WriteInt(kState, 2);
    EXPECT_EQ(xphost::GetInt(kState), 16384 | 256);
    EXPECT_EQ(xphost::GetInt("sim/cockpit2/autopilot/heading_mode"), 0);
    EXPECT_EQ(xphost::GetInt("sim/cockpit2/autopilot/altitude_mode"), 4);
    EXPECT_EQ(xphost::GetInt("sim/cockpit2/autopilot/approach_status"), 1);
    EXPECT_EQ(xphost::GetInt("sim/cockpit2/autopilot/vvi_status"), 0);
}

// A mode engaged by other means (the pilot's own press) is switched off by the next press.
TEST_F(AutopilotLinks, PressDisengagesAModeEngagedElsewhere) {
    // Set through the host to 1, which is not the button's engaged value 2. The press still counts
    // vvi as engaged and sets it to 0.
    xphost::SetInt("sim/cockpit2/autopilot/vvi_status", 1);
    WriteInt(kState, 16);
    EXPECT_EQ(xphost::GetInt("sim/cockpit2/autopilot/vvi_status"), 0);
}

TEST_F(AutopilotLinks, OtherFlagsAreStoredWithoutEffect) {
    // Flag 8 belongs to no button, so it is stored as written and no mode changes.
    WriteInt(kState, 8);
    EXPECT_EQ(xphost::GetInt(kState), 8);
    // 2|16 = 18 is written as one value and stored as it is. The loop below shows neither heading
    // nor vvi engaged, so a combined value is not split into separate presses.
    WriteInt(kState, 2 | 16);
    EXPECT_EQ(xphost::GetInt(kState), 2 | 16);
    for (const ApButton& button : kApButtons) {
        EXPECT_EQ(xphost::GetInt(button.mode_path), 0) << button.mode_path;
    }
    EXPECT_EQ(xphost::GetInt(kOn), 0);
}

// The journal holds only the three SDK writes, each with the value as written (16, not the
// resulting state). The changes the host makes to autopilot_on, the mode datarefs and the state
// bits are not journaled.
TEST_F(AutopilotLinks, JournalHoldsThePluginsWritesNotTheirEffects) {
    WriteInt(kMode, 2);
    WriteInt(kState, 2);
    WriteInt(kState, 16);
    EXPECT_EQ(JournalTexts(), (std::vector<std::string>{
                                  "sim/cockpit/autopilot/autopilot_mode = 2",
                                  "sim/cockpit/autopilot/autopilot_state = 2",
                                  "sim/cockpit/autopilot/autopilot_state = 16",
                              }));
}

}  // namespace
