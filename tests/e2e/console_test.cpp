// twxpl-sim's console driving the plugin and the host while the server runs.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "raw_http.h"
#include "record_items.h"
#include "serving_sim.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class Console : public ServingSim {
  protected:
    // Stopping waits for the HTTP library's threads, up to about 2 s.
    bool RefusesWithin(std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            if (!testhttp::Get(sim_->Port(), "/?TESTCONN()", 1s).connected) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    void ExpectServing() { EXPECT_EQ(testhttp::Get(sim_->Port(), "/?TESTCONN()").status, 200); }

    // Waits for `answer`, which the line "sim: WHAT took N ms" follows.
    void ExpectAnswerThenTime(const std::string& answer, const std::string& what) {
        const auto answered = sim_->WaitForLine(answer, 5s);
        ASSERT_TRUE(answered) << sim_->Transcript();
        ASSERT_TRUE(sim_->WaitForLine("sim: " + what + " took ", 5s, *answered + 1))
            << sim_->Transcript();
        EXPECT_TRUE(std::regex_match(sim_->Lines()[*answered + 1],
                                     std::regex("sim: " + what + R"( took \d+\.\d ms)")))
            << sim_->Transcript();
    }
};

TEST_F(Console, StopClosesThePortAndStartOpensItAgain) {
    Launch({"--still"});
    ExpectServing();
    sim_->Send("stop");
    ASSERT_TRUE(sim_->WaitForLine("sim: menu: Stop server", 5s));
    EXPECT_TRUE(RefusesWithin(5s));

    const std::size_t before = sim_->LineCount();
    sim_->Send("start");
    ASSERT_TRUE(sim_->WaitForLine("TW: Server started", 5s, before)) << sim_->Transcript();
    ExpectServing();
}

TEST_F(Console, DisableStopsTheServerAndEnableLeavesItStopped) {
    Launch({"--still"});
    sim_->Send("disable");
    ExpectAnswerThenTime("sim: plugin disabled", "disable");
    EXPECT_TRUE(RefusesWithin(5s));
    sim_->Send("enable");
    ExpectAnswerThenTime("sim: plugin enabled", "enable");
    EXPECT_TRUE(RefusesWithin(1s));

    const std::size_t before = sim_->LineCount();
    sim_->Send("start");
    ASSERT_TRUE(sim_->WaitForLine("TW: Server started", 5s, before)) << sim_->Transcript();
    ExpectServing();
}

// The plugin's own menu through the menu console: its items shown, and chosen by their text as
// start and stop choose them.
TEST_F(Console, MenuAndChooseWorkThePluginsMenu) {
    Launch({"--still"});
    std::size_t before = sim_->LineCount();
    sim_->Send("menu");
    EXPECT_TRUE(sim_->WaitForLine("sim: menu item: Start server", 5s, before))
        << sim_->Transcript();
    EXPECT_TRUE(sim_->WaitForLine("sim: menu item: Stop server", 5s, before)) << sim_->Transcript();

    sim_->Send("choose Stop server");
    ASSERT_TRUE(sim_->WaitForLine("sim: Stop server took ", 5s)) << sim_->Transcript();
    EXPECT_TRUE(RefusesWithin(5s));

    before = sim_->LineCount();
    sim_->Send("choose Start server");
    ASSERT_TRUE(sim_->WaitForLine("TW: Server started", 5s, before)) << sim_->Transcript();
    EXPECT_TRUE(sim_->WaitForLine("sim: Start server took ", 5s, before)) << sim_->Transcript();
    ExpectServing();
}

TEST_F(Console, SetChangesWhatTheNextRecordShows) {
    Launch({"--still"});
    sim_->Send("set sim/flightmodel/position/indicated_airspeed 88.5");
    ASSERT_TRUE(sim_->WaitForLine("sim: sim/flightmodel/position/indicated_airspeed = 88.5", 5s))
        << sim_->Transcript();
    // The plugin publishes what it reads once a frame.
    const auto deadline = Clock::now() + 2s;
    std::string airspeed;
    while (Clock::now() < deadline && airspeed != "88") {
        const std::vector<std::string> fields = Items(Record("TESTCONN", "TESTCONN()"));
        ASSERT_GE(fields.size(), 4u);
        airspeed = fields[3];
    }
    EXPECT_EQ(airspeed, "88");

    sim_->Send("set sim/cockpit2/radios/indicators/nav1_nav_id I LAX");
    sim_->Send("get sim/cockpit2/radios/indicators/nav1_nav_id");
    EXPECT_TRUE(sim_->WaitForLine("sim: sim/cockpit2/radios/indicators/nav1_nav_id = I LAX", 5s))
        << sim_->Transcript();
}

// twxpl-sim writes what the host shows for a frame after timing it: still in the plugin's order.
TEST_F(Console, AFramesOutputComesOutInTheOrderThePluginMadeIt) {
    Launch({"--still"});
    // The client's first request is logged on its own; this one keeps that line out of the way.
    testhttp::Get(sim_->Port(), "/");
    ASSERT_TRUE(sim_->WaitForLine("TW: first request from", 5s)) << sim_->Transcript();
    sim_->Send("freeze 1.5");
    ASSERT_TRUE(sim_->WaitForLine("sim: frozen for 1.5 s", 5s)) << sim_->Transcript();
    // A log line of a worker thread waits for the next frame, and so does a write; that frame
    // runs the write, then hands the log line to the host.
    testhttp::Get(sim_->Port(), "/?NO_SUCH_METHOD()");
    const testhttp::Reply write = testhttp::Get(sim_->Port(), "/?SET_SQUAWK(1200)");
    EXPECT_EQ(write.status, 200) << write.raw;

    const auto set_line =
        sim_->WaitForLine("sim: set sim/cockpit/radios/transponder_code = 1200", 5s);
    const auto log_line = sim_->WaitForLine("TW: unknown method: NO_SUCH_METHOD", 5s);
    ASSERT_TRUE(set_line && log_line) << sim_->Transcript();
    EXPECT_EQ(*log_line, *set_line + 1) << sim_->Transcript();
}

struct ConsoleAnswer {
    const char* command;
    const char* answer;
};

TEST_F(Console, AnswersMistakesWithoutChangingAnything) {
    const std::vector<ConsoleAnswer> cases = {
        {"fly", "sim: unknown command 'fly'; try help"},
        {"set sim/foo 1", "sim: unknown dataref sim/foo"},
        {"set sim/cockpit/radios/com1_freq_hz abc",
         "sim: bad value 'abc' for sim/cockpit/radios/com1_freq_hz"},
        {"set sim/cockpit/radios/com1_freq_hz", "sim: usage: set PATH VALUE"},
        {"get sim/foo", "sim: unknown dataref sim/foo"},
        {"freeze soon", "sim: usage: freeze SECONDS"},
        {"freeze -1", "sim: usage: freeze SECONDS"},
        {"help", "quit"},
        {"get sim/cockpit/radios/com1_freq_hz", "sim: sim/cockpit/radios/com1_freq_hz = 12345"},
    };
    Launch({"--still", "--datarefs",
            folder_.WriteFile("radios.txt", "sim/cockpit/radios/com1_freq_hz=12345\n")});
    for (const ConsoleAnswer& expected : cases) {
        const std::size_t before = sim_->LineCount();
        sim_->Send(expected.command);
        EXPECT_TRUE(sim_->WaitForLine(expected.answer, 5s, before)) << expected.command << "\n"
                                                                    << sim_->Transcript();
    }
}

// A frozen main thread (a scenery load): reads are answered from the last snapshot, a write is
// refused after the bounded wait and never applied once the simulator runs again.
TEST_F(Console, FreezeAnswersReadsAndRefusesWritesForGood) {
    Launch({"--still"});
    sim_->Send("freeze 4");
    ASSERT_TRUE(sim_->WaitForLine("sim: frozen for 4 s", 5s)) << sim_->Transcript();

    const auto write_start = Clock::now();
    auto write = std::async(std::launch::async,
                            [this] { return testhttp::Get(sim_->Port(), "/?SET_SQUAWK(7000)"); });
    std::this_thread::sleep_for(200ms);
    const auto read_start = Clock::now();
    SignedReply read;
    EXPECT_TRUE(ReadSignedReply(testhttp::Get(sim_->Port(), "/?TESTCONN()", 2s), "TESTCONN", read));
    EXPECT_LT(MillisecondsSince(read_start), 1000);

    const testhttp::Reply refused = write.get();
    const long long waited_ms = MillisecondsSince(write_start);
    EXPECT_EQ(refused.status_line.substr(0, 12), "HTTP/1.1 503") << refused.raw;
    EXPECT_GT(waited_ms, 2000);
    EXPECT_LT(waited_ms, 5000);

    ASSERT_TRUE(sim_->WaitForLine("sim: running again", 5s)) << sim_->Transcript();
    // A few frames for a late write to show, had it been kept.
    std::this_thread::sleep_for(300ms);
    const std::size_t before = sim_->LineCount();
    sim_->Send("get sim/cockpit/radios/transponder_code");
    ASSERT_TRUE(sim_->WaitForLine("sim: sim/cockpit/radios/transponder_code = ", 5s, before));
    EXPECT_FALSE(sim_->WaitForLine("sim: sim/cockpit/radios/transponder_code = 7000", 0ms, before));
    EXPECT_FALSE(sim_->WaitForLine("sim: set sim/cockpit/radios/transponder_code", 0ms));
}

}  // namespace
}  // namespace e2e
