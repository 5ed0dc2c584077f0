// The cockpit setters as the stand-in host records them: each setter's writes with their exact
// paths, types, values and order, back course by its command, and that a setter leaves the flight
// snapshot alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "every_setter.h"
#include "host_with_datarefs.h"
#include "simlink/cockpit_setters.h"
#include "simlink/datarefs.h"
#include "simlink/flight_snapshot.h"
#include "simlink/snapshot_exchange.h"
#include "xplm/host_control.h"

namespace {

constexpr char kAutopilotMode[] = "sim/cockpit/autopilot/autopilot_mode";
constexpr char kAutopilotState[] = "sim/cockpit/autopilot/autopilot_state";
constexpr char kBackCourseStatus[] = "sim/cockpit2/autopilot/backcourse_status";

struct Write {
    const char* path;
    bool is_float;
    double value;
};

// One write as text, exact for floats too: "float sim/... 0x1.68p+6".
std::string Describe(const std::string& path, bool is_float, double value) {
    char text[64];
    std::snprintf(text, sizeof text, is_float ? "%a" : "%.0f", value);
    return (is_float ? "float " : "int ") + path + " " + text;
}

std::vector<std::string> Described(const std::vector<Write>& writes) {
    std::vector<std::string> described;
    for (const Write& write : writes) {
        described.push_back(Describe(write.path, write.is_float, write.value));
    }
    return described;
}

std::vector<std::string> JournalDescribed() {
    std::vector<std::string> described;
    for (const xphost::JournalEntry& entry : xphost::Journal()) {
        described.push_back(Describe(entry.path, entry.is_float, entry.value));
    }
    return described;
}

// The setters are called on the main thread only: the test thread is the host's main thread.
class SettersTest : public HostWithDatarefs {};

TEST_F(SettersTest, EachSetterMakesExactlyItsWritesInOrder) {
    struct Case {
        const char* call;
        std::function<void()> run;
        std::vector<Write> writes;
    };
    const Case cases[] = {
        {"SetCom1(12280, 11800)",
         [] { SetCom1(12280, 11800); },
         {{"sim/cockpit/radios/com1_freq_hz", false, 12280},
          {"sim/cockpit/radios/com1_stdby_freq_hz", false, 11800}}},
        {"SetCom2(12150, 11910)",
         [] { SetCom2(12150, 11910); },
         {{"sim/cockpit/radios/com2_freq_hz", false, 12150},
          {"sim/cockpit/radios/com2_stdby_freq_hz", false, 11910}}},
        {"SetNav1(10970, 11110)",
         [] { SetNav1(10970, 11110); },
         {{"sim/cockpit/radios/nav1_freq_hz", false, 10970},
          {"sim/cockpit/radios/nav1_stdby_freq_hz", false, 11110}}},
        {"SetNav2(11470, 11390)",
         [] { SetNav2(11470, 11390); },
         {{"sim/cockpit/radios/nav2_freq_hz", false, 11470},
          {"sim/cockpit/radios/nav2_stdby_freq_hz", false, 11390}}},
        {"SetAdf(362, 0)", [] { SetAdf(362, 0); }, {}},
        {"SetAdf(362, 1)",
         [] { SetAdf(362, 1); },
         {{"sim/cockpit/radios/adf1_freq_hz", false, 362}}},
        {"SetAdf(362, 2)",
         [] { SetAdf(362, 2); },
         {{"sim/cockpit/radios/adf2_freq_hz", false, 362}}},
        {"SetAdf(362, 3)", [] { SetAdf(362, 3); }, {}},
        {"SetSquawk(7700)",
         [] { SetSquawk(7700); },
         {{"sim/cockpit/radios/transponder_code", false, 7700}}},
        {"SetObs(90, 0)", [] { SetObs(90, 0); }, {{"sim/cockpit/radios/nav2_obs_degm", true, 90}}},
        {"SetObs(90, 1)", [] { SetObs(90, 1); }, {{"sim/cockpit/radios/nav1_obs_degm", true, 90}}},
        {"SetObs(90, 2)", [] { SetObs(90, 2); }, {{"sim/cockpit/radios/nav2_obs_degm", true, 90}}},
        {"SetObs(90, 3)", [] { SetObs(90, 3); }, {{"sim/cockpit/radios/nav2_obs_degm", true, 90}}},
        {"SetApHeading(270)",
         [] { SetApHeading(270); },
         {{"sim/cockpit2/autopilot/heading_dial_deg_mag_pilot", true, 270}}},
        {"SetApMaster(0)", [] { SetApMaster(0); }, {{kAutopilotMode, false, 0}}},
        {"SetApMaster(1)", [] { SetApMaster(1); }, {{kAutopilotMode, false, 2}}},
        {"SetApMaster(5)", [] { SetApMaster(5); }, {{kAutopilotMode, false, 2}}},
        {"SetApMaster(-1)", [] { SetApMaster(-1); }, {{kAutopilotMode, false, 2}}},
        {"SetApAlt(8500)",
         [] { SetApAlt(8500); },
         {{"sim/cockpit2/autopilot/altitude_dial_ft", true, 8500}}},
        {"SetApAltLock(0)", [] { SetApAltLock(0); }, {{kAutopilotState, false, 16384}}},
        {"SetApAltLock(1)", [] { SetApAltLock(1); }, {{kAutopilotState, false, 16384}}},
        {"SetApVs(-500)",
         [] { SetApVs(-500); },
         {{"sim/cockpit2/autopilot/vvi_dial_fpm", true, -500}, {kAutopilotState, false, 16}}},
        {"SetApHdgLock(0)", [] { SetApHdgLock(0); }, {{kAutopilotState, false, 2}}},
        {"SetApHdgLock(1)", [] { SetApHdgLock(1); }, {{kAutopilotState, false, 2}}},
        {"SetApApproach(0)", [] { SetApApproach(0); }, {{kAutopilotState, false, 256}}},
        {"SetApApproach(1)", [] { SetApApproach(1); }, {{kAutopilotState, false, 256}}},
        // Back course is read-only in X-Plane: its setter runs a command instead of writing.
        {"SetApRev(7)", [] { SetApRev(7); }, {}},
        // Hectopascals to inches of mercury, divided in single precision by 33.86f.
        {"SetAltimeter(1013.25f)",
         [] { SetAltimeter(1013.25f); },
         {{"sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot", true, 29.92469f}}},
        // Here a division by the double 33.86 would give the next float up, 29.962494f.
        {"SetAltimeter(1014.53f)",
         [] { SetAltimeter(1014.53f); },
         {{"sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot", true, 29.962492f}}},
    };
    for (const Case& c : cases) {
        xphost::ClearJournal();
        c.run();
        EXPECT_EQ(JournalDescribed(), Described(c.writes)) << c.call;
    }
}

TEST_F(SettersTest, TheFlagSetterLooksTheAutopilotStateUpOnEveryCall) {
    // The host moves the autopilot's modes with each press, so a second press of the same button
    // must reach it again rather than being skipped or cached away.
    SetApHdgLock(0);
    EXPECT_EQ(xphost::GetInt("sim/cockpit2/autopilot/heading_mode"), 1);
    SetApHdgLock(0);
    EXPECT_EQ(xphost::GetInt("sim/cockpit2/autopilot/heading_mode"), 0);
    EXPECT_EQ(JournalDescribed(),
              Described({{kAutopilotState, false, 2}, {kAutopilotState, false, 2}}));
}

// The back-course command runs exactly when the status is not already as asked: 0 is off, any
// other value on, and a captured back course counts as on.
TEST_F(SettersTest, BackCourseIsPressedOnlyWhenItsStatusDiffersFromTheRequest) {
    const struct {
        int status;
        int on;
        bool pressed;
        int status_after;
    } cases[] = {
        {0, 1, true, 1},  {0, 7, true, 1}, {0, -1, true, 1}, {0, 0, false, 0},
        {1, 1, false, 1}, {1, 0, true, 0}, {2, 5, false, 2}, {2, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status) + ", SetApRev(" + std::to_string(c.on) +
                     ")");
        xphost::Reset();
        xphost::SetInt(kBackCourseStatus, c.status);
        SetApRev(c.on);
        EXPECT_EQ(xphost::CommandsRun(), c.pressed
                                             ? std::vector<std::string>{"sim/autopilot/back_course"}
                                             : std::vector<std::string>{});
        EXPECT_EQ(xphost::GetInt(kBackCourseStatus), c.status_after);
        EXPECT_TRUE(xphost::Journal().empty());
    }
}

// Without the command (a simulator that lacks it) the setter does nothing rather than hand the
// SDK a null command.
TEST_F(SettersTest, BackCourseWithoutItsCommandDoesNothing) {
    const XPLMCommandRef found = command_ap_back_course;
    ASSERT_NE(found, nullptr);
    command_ap_back_course = nullptr;
    SetApRev(1);
    command_ap_back_course = found;
    EXPECT_TRUE(xphost::CommandsRun().empty());
    EXPECT_EQ(xphost::GetInt(kBackCourseStatus), 0);
}

// The snapshot values the setters' datarefs feed.
const int FlightSnapshot::*const kWrittenInts[] = {
    &FlightSnapshot::com1,         &FlightSnapshot::com1_standby, &FlightSnapshot::com2,
    &FlightSnapshot::com2_standby, &FlightSnapshot::nav1,         &FlightSnapshot::nav1_standby,
    &FlightSnapshot::nav2,         &FlightSnapshot::nav2_standby, &FlightSnapshot::adf1,
    &FlightSnapshot::adf2,         &FlightSnapshot::transponder,  &FlightSnapshot::ap_master,
    &FlightSnapshot::ap_alt_lock,  &FlightSnapshot::ap_vs_lock,   &FlightSnapshot::ap_heading_lock,
    &FlightSnapshot::ap_app_hold,  &FlightSnapshot::ap_rev_hold,
};
const float FlightSnapshot::*const kWrittenFloats[] = {
    &FlightSnapshot::nav1_obs,     &FlightSnapshot::nav2_obs,    &FlightSnapshot::ap_heading,
    &FlightSnapshot::ap_alt_value, &FlightSnapshot::ap_vs_value, &FlightSnapshot::altimeter_setting,
};

TEST_F(SettersTest, SettersLeaveTheSnapshotAsTheLastRefreshLeftIt) {
    RefreshAndPublish();
    const FlightSnapshot before = MainThreadSnapshot();

    RunEverySetter();

    FlightSnapshot after_refresh;
    UpdateFlightVars(after_refresh);
    const FlightSnapshot published = PublishedSnapshot();
    for (const auto member : kWrittenInts) {
        EXPECT_EQ(MainThreadSnapshot().*member, before.*member);
        EXPECT_EQ(published.*member, before.*member);
        EXPECT_NE(after_refresh.*member, before.*member) << "the setters changed the simulator";
    }
    for (const auto member : kWrittenFloats) {
        EXPECT_EQ(MainThreadSnapshot().*member, before.*member);
        EXPECT_EQ(published.*member, before.*member);
        EXPECT_NE(after_refresh.*member, before.*member) << "the setters changed the simulator";
    }
}

}  // namespace
