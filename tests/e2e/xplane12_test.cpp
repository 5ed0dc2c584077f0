// The plugin in twxpl-sim with X-Plane 12's own datarefs: the engine type of a jet (an int[16] in
// X-Plane 12), back course through its command (its status is read-only), and no write that
// X-Plane would ignore.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "record_items.h"
#include "serving_sim.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr char kBackCourseCommandLine[] = "sim: command sim/autopilot/back_course";

class XPlane12 : public ServingSim {
  protected:
    std::size_t LinesWith(const std::string& text) const {
        const std::vector<std::string> lines = sim_->Lines();
        return std::count_if(lines.begin(), lines.end(), [&text](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

    // The simulator's back-course status, asked on the console. Output comes in frame order, so
    // once the answer shows, every line of the requests answered before it has shown too.
    std::string BackCourseStatus() {
        const std::string answer = "sim: sim/cockpit2/autopilot/backcourse_status = ";
        const std::size_t before = sim_->LineCount();
        sim_->Send("get sim/cockpit2/autopilot/backcourse_status");
        const auto line = sim_->WaitForLine(answer, 5s, before);
        if (!line) {
            ADD_FAILURE() << "no answer to get: " << sim_->Transcript();
            return "";
        }
        return sim_->Lines()[*line].substr(answer.size());
    }
};

// A jet's engine type (5 in X-Plane 12's numbering) from the datarefs file's single number, then
// another from the console, shows in the cockpit record (item 54) and the test variables text.
TEST_F(XPlane12, JetEngineTypeShowsInTheCockpitRecordAndTheTestVariables) {
    Launch({"--still", "--datarefs",
            folder_.WriteFile("jet.txt",
                              "sim/aircraft/prop/acf_en_type=5\n"
                              "sim/aircraft/engine/acf_num_engines=2\n")});
    EXPECT_EQ(Item(Record("UPDCOCKPIT", "UPDCOCKPIT()"), 54), "5") << sim_->Transcript();
    const std::string test_variables = Record("TESTVARS", "TESTVARS()");
    EXPECT_NE(test_variables.find("ENGINE count: 2 | type: 5 |"), std::string::npos)
        << test_variables;

    sim_->Send("set sim/aircraft/prop/acf_en_type 2");
    ASSERT_TRUE(sim_->WaitForLine("sim: sim/aircraft/prop/acf_en_type = 2,0,0,", 5s))
        << sim_->Transcript();
    // The plugin publishes what it reads once a frame.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::string engine_type;
    while (std::chrono::steady_clock::now() < deadline && engine_type != "2") {
        const std::string record = Record("UPDCOCKPIT", "UPDCOCKPIT()");
        if (record.empty()) {
            break;  // the failure is reported with the simulator's transcript
        }
        engine_type = Item(record, 54);
    }
    EXPECT_EQ(engine_type, "2") << sim_->Transcript();
}

// Item 25 of the autopilot record is the back-course status; the command runs only when the
// request differs from it.
TEST_F(XPlane12, BackCourseArmsAndClearsThroughItsCommand) {
    Launch({"--still"});
    EXPECT_EQ(Item(Record("SET_AP_REV_HOLD", "SET_AP_REV_HOLD(1)"), 25), "1");
    EXPECT_EQ(BackCourseStatus(), "1");
    EXPECT_EQ(LinesWith(kBackCourseCommandLine), 1u) << sim_->Transcript();

    EXPECT_EQ(Item(Record("SET_AP_REV_HOLD", "SET_AP_REV_HOLD(1)"), 25), "1");
    EXPECT_EQ(BackCourseStatus(), "1");
    EXPECT_EQ(LinesWith(kBackCourseCommandLine), 1u) << "armed already: " << sim_->Transcript();

    EXPECT_EQ(Item(Record("SET_AP_REV_HOLD", "SET_AP_REV_HOLD(0)"), 25), "0");
    EXPECT_EQ(BackCourseStatus(), "0");
    EXPECT_EQ(LinesWith(kBackCourseCommandLine), 2u) << sim_->Transcript();
    EXPECT_EQ(LinesWith("sim: set sim/cockpit2/autopilot/backcourse_status"), 0u);
    EXPECT_EQ(LinesWith("sim: refused write"), 0u) << sim_->Transcript();
}

TEST_F(XPlane12, EverySetMethodWritesOnlyWhatXPlaneLetsPluginsWrite) {
    const std::vector<std::string> queries = {
        "SET_COM1(122800,118000)", "SET_COM2(121500,119100)", "SET_NAV1(109700,111100)",
        "SET_NAV2(114700,113900)", "SET_ADF(4150,1)",         "SET_ADF(5300,2)",
        "SET_SQUAWK(7000)",        "SET_OBS(90,1)",           "SET_OBS(180,2)",
        "SET_AP_HDG(270)",         "SET_AP_HDG2(90)",         "SET_AP_MASTER(1)",
        "SET_AP_ALT(5000)",        "SET_AP_ALT_HOLD(1)",      "SET_AP_VS(-500)",
        "SET_AP_HDG_HOLD()",       "SET_AP_APP_HOLD(1)",      "SET_AP_REV_HOLD(1)",
        "SET_AP_REV_HOLD(0)",      "SET_ALTIMETER(1013.25)",
    };
    Launch({"--still"});
    for (const std::string& query : queries) {
        SignedReply reply;
        EXPECT_TRUE(ReadSignedReply(testhttp::Get(sim_->Port(), "/?" + query),
                                    query.substr(0, query.find('(')), reply));
    }
    EXPECT_EQ(BackCourseStatus(), "0");
    EXPECT_EQ(LinesWith("sim: set "), 23u) << sim_->Transcript();
    EXPECT_EQ(LinesWith("sim: refused write"), 0u) << sim_->Transcript();
    EXPECT_EQ(LinesWith(kBackCourseCommandLine), 2u) << sim_->Transcript();
}

}  // namespace
}  // namespace e2e
