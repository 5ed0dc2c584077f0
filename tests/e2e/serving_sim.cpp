/*
 * Starts twxpl-sim with --start so that the plugin's server runs, and waits for it to report "TW:
 * Server started". Record then fetches signed records over real HTTP, and TearDown checks all of
 * the simulator's output for VIOLATION lines.
 */
#include "serving_sim.h"

#include <chrono>

#include "raw_http.h"

namespace e2e {

void ServingSim::Launch(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"--plugin", folder_.PluginFile(), "--start"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    sim_ = std::make_unique<SimProcess>(command);
    ASSERT_TRUE(sim_->WaitForLine("TW: Server started", std::chrono::seconds(10)))
        << sim_->Transcript();
}

std::string ServingSim::Record(const std::string& method, const std::string& query) {
    SignedReply reply;
    // The simulator's transcript shows why: a sanitizer's report on its standard error, a stall.
    EXPECT_TRUE(ReadSignedReply(testhttp::Get(sim_->Port(), "/?" + query), method, reply))
        << sim_->Transcript();
    // Record uses EXPECT rather than ASSERT, so a failed read still returns whatever reply.record
    // holds, and the test carries on.
    return reply.record;
}

void ServingSim::TearDown() {
    // TearDown also runs when Launch was never called or failed before creating the process.
    if (!sim_) {
        return;
    }
    for (const std::string& line : sim_->Lines()) {
        EXPECT_EQ(line.find("VIOLATION"), std::string::npos) << line;
    }
}

}  // namespace e2e
