// Real HTTP against the plugin inside twxpl-sim: what an app reads and writes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "record_items.h"
#include "serving_sim.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A parked aircraft whose every value in the records below is known.
constexpr char kParkedAircraft[] = R"(# position and motion
sim/flightmodel/position/latitude=47.5
sim/flightmodel/position/longitude=-122.25
sim/flightmodel/position/elevation=100
sim/flightmodel/position/indicated_airspeed=120.7
sim/flightmodel/position/groundspeed=50
sim/flightmodel/position/vh_ind_fpm=-500.5
sim/flightmodel/position/theta=2.5
sim/flightmodel/position/phi=-15.9
sim/flightmodel/position/magpsi=270.9
sim/cockpit2/gauges/indicators/wind_speed_kts=12.9
sim/cockpit2/gauges/indicators/wind_heading_deg_mag=250

# radios
sim/cockpit/radios/com1_freq_hz=12345
sim/cockpit/radios/com1_stdby_freq_hz=11800
sim/cockpit/radios/com2_freq_hz=12190
sim/cockpit/radios/com2_stdby_freq_hz=13285
sim/cockpit/radios/transponder_code=4567
sim/cockpit2/radios/indicators/nav1_nav_id=ISEA
sim/cockpit2/radios/indicators/nav2_nav_id=SEA
sim/cockpit2/radios/indicators/adf1_nav_id=NB
sim/cockpit2/radios/indicators/adf2_nav_id=BF
sim/cockpit/radios/nav1_freq_hz=11090
sim/cockpit/radios/nav1_stdby_freq_hz=11630
sim/cockpit/radios/nav2_freq_hz=11680
sim/cockpit/radios/nav2_stdby_freq_hz=10850
sim/cockpit/radios/adf1_freq_hz=362
sim/cockpit/radios/adf2_freq_hz=28
sim/cockpit/radios/nav1_dme_dist_m=12.5
sim/cockpit/radios/nav1_dme_speed_kts=140.25
sim/cockpit/radios/nav1_dme_time_secs=5.25
sim/cockpit/radios/nav2_dme_dist_m=3.75
sim/cockpit/radios/nav2_dme_speed_kts=0
sim/cockpit/radios/nav2_dme_time_secs=0

# autopilot
sim/cockpit2/autopilot/autopilot_on=1
sim/cockpit2/autopilot/altitude_mode=6
sim/cockpit2/autopilot/altitude_dial_ft=4500.9
sim/cockpit2/autopilot/vvi_status=2
sim/cockpit2/autopilot/vvi_dial_fpm=-700
sim/cockpit2/autopilot/heading_mode=2
sim/cockpit2/autopilot/heading_dial_deg_mag_pilot=271.5
sim/cockpit2/autopilot/approach_status=0
sim/cockpit2/autopilot/glideslope_status=1
sim/cockpit2/autopilot/backcourse_status=0
sim/cockpit2/autopilot/nav_status=2
sim/cockpit/switches/HSI_selector=1
)";

// method names both the request and the record kind that the signed reply must carry; expected is
// that record, byte for byte.
struct RecordCase {
    const char* method;
    const char* expected;
};

// Worked out by hand from the values above: frequencies times ten, feet from metres, knots from
// metres per second, the bank's sign turned, DME time in seconds, modes as 0 or 1.
const std::vector<RecordCase> kParkedRecords = {
    {"TESTCONN", "47.500000;-122.250000;328.083990;120;97;-500;2;15;270;0;123450;118000;12;250"},
    {"UPDCOMM",
     "47.500000;-122.250000;328.083990;120;97;-500;2;15;270;0;123450;118000;12;250;121900;"
     "132850"},
    {"UPDTEST", "XPLANE;328.083990;120"},
    {"UPDRADIOHD",
     "123450;118000;121900;132850;4567;ISEA;SEA;NB;BF;110900;116300;116800;108500;03620;00280;"
     "12.50;140.25;315.00;3.75;0.00;0.00;1;1;1;4500;1;-700;2;271;0;1;0;2;1"},
};

class Records : public ServingSim {};

TEST_F(Records, ParkedAircraftGivesExactlyTheExpectedRecords) {
    // --still keeps the loaded values fixed, so that each record can be predicted exactly. Traced
    // from the file: 100 m of elevation gives 328.083990 ft, 50 m/s of groundspeed gives 97 knots,
    // 120.7 knots indicated airspeed is cut to 120, and a DME time of 5.25 becomes 315.00.
    Launch({"--still", "--datarefs", folder_.WriteFile("parked.txt", kParkedAircraft)});
    for (const RecordCase& expected : kParkedRecords) {
        // The query is the method followed by "()". The streamed method name shows which case
        // failed.
        EXPECT_EQ(Record(expected.method, std::string(expected.method) + "()"), expected.expected)
            << expected.method;
    }
}

TEST_F(Records, FlyingAircraftChangesBetweenPolls) {
    Launch({});
    const std::string first = Record("UPDCOCKPIT", "UPDCOCKPIT()");
    // Without --still the aircraft flies, and a second of flight is enough for the record to
    // change.
    std::this_thread::sleep_for(1s);
    const std::string second = Record("UPDCOCKPIT", "UPDCOCKPIT()");
    // An empty first record means the read failed, and it would differ from any real second one,
    // so the inequality check would pass without showing anything.
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
}

TEST_F(Records, Com1WriteReachesTheSimulatorAndStays) {
    Launch({});
    // The set lines must appear after this point, so lines from startup cannot match.
    const std::size_t before = sim_->LineCount();
    const std::vector<std::string> written = Items(Record("SET_COM1", "SET_COM1(121500,118000)"));
    // The size is checked before indexing. Items 10 and 11 hold COM1 active and standby, at the
    // same places as in TESTCONN.
    ASSERT_GE(written.size(), 12u);
    EXPECT_EQ(written[10], "121500");
    EXPECT_EQ(written[11], "118000");
    // The request's frequencies are ten times the dataref's: 121500 is written as 12150, and
    // 118000 as 11800.
    EXPECT_TRUE(sim_->WaitForLine("sim: set sim/cockpit/radios/com1_freq_hz = 12150", 5s, before))
        << sim_->Transcript();
    EXPECT_TRUE(
        sim_->WaitForLine("sim: set sim/cockpit/radios/com1_stdby_freq_hz = 11800", 5s, before))
        << sim_->Transcript();

    // The aircraft keeps flying without touching the radio.
    std::this_thread::sleep_for(500ms);
    // The query here has no parentheses.
    const std::vector<std::string> later = Items(Record("TESTCONN", "TESTCONN"));
    ASSERT_GE(later.size(), 12u);
    // The written frequencies must survive half a second of flight and not be reset by the
    // simulation.
    EXPECT_EQ(later[10], "121500");
    EXPECT_EQ(later[11], "118000");
}

}  // namespace
}  // namespace e2e
