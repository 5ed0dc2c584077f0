// Whether the firewall keeps the tablets out, as twxpl-sim runs the plugin: the Windows build asks
// Windows' network list and firewall for real (under Wine, whatever Wine answers) on a thread of
// its own when the server starts, never holds the simulator's main thread for it, and warns of
// nothing that is not so; the other systems ask nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "pilot_sim.h"
#include "sim_under_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The number in the first line that `pattern` matches whole, its one group.
std::optional<double> Figure(const std::vector<std::string>& lines, const std::string& pattern) {
    const std::regex expression(pattern);
    for (const std::string& line : lines) {
        std::smatch match;
        if (std::regex_match(line, match, expression)) {
            return std::stod(match[1]);
        }
    }
    return std::nullopt;
}

class FirewallCheck : public PilotSim {};

TEST_F(FirewallCheck, RunsBesideTheMainThreadAndWarnsOfNothingThatIsNotSo) {
    WriteIni("server_port=0\n");
    Run({"--start"}, "sim: Start server took");
    // What a check found is logged at the connection item's next refresh, once a second.
    const bool checked =
        sim_->WaitForLine("TW: Windows Firewall", SimRunsOnWindows() ? 30s : 2s).has_value();
    EXPECT_EQ(checked, SimRunsOnWindows()) << sim_->Transcript();
    std::this_thread::sleep_for(1500ms);
    const std::vector<std::string> menu = MenuItems();
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.back(), "sim: menu item: No app has connected yet [greyed]");
    Quit();

    const std::vector<std::string> lines = sim_->Lines();
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Tablets cannot connect"), std::string::npos) << line;
        EXPECT_EQ(line.find("speak: Tarnwing server: Windows"), std::string::npos) << line;
    }
    // bench/firewall-check: under Wine a check holds its thread 9 to 18 ms, while the watch's
    // start and each frame's calls hold the main thread 2 ms at most (and Start server 40 ms
    // here): a wait for Wine's check would be too short to tell from a busy machine's frame, and
    // AddressWatch's unit test shows the main thread not waiting for a check held 3 s. These
    // bounds catch a wait of the length Windows' own services can give a check, seconds.
    const std::optional<double> start_ms = Figure(lines, R"(sim: Start server took (\d+\.\d) ms)");
    const std::optional<double> longest_frame_us =
        Figure(lines, R"(sim: plugin time per frame: median \d+ us, p99 \d+ us, max (\d+) us;.*)");
    ASSERT_TRUE(start_ms && longest_frame_us) << sim_->Transcript();
    EXPECT_LT(*start_ms, 500) << sim_->Transcript();
    EXPECT_LT(*longest_frame_us, 500'000) << sim_->Transcript();
}

}  // namespace
}  // namespace e2e
