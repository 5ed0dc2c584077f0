// twxpl-sim's start-up and shutdown as a user meets them: the plugin loaded and stopped as X-Plane
// does, and clear exits for bad input.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "plugin_folder.h"
#include "raw_http.h"
#include "sim_process.h"
#include "sim_under_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The exit statuses these tests expect from twxpl-sim: 1 when the plugin cannot be loaded, and 2
// for bad command-line arguments or a bad datarefs file.
constexpr int kExitNoPlugin = 1;
constexpr int kExitBadInput = 2;

// Compares whole lines only, so a line that merely contains `line` does not count.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& candidate : lines) {
        if (candidate == line) {
            return true;
        }
    }
    return false;
}

// The index of the first line that matches `pattern` whole.
std::optional<std::size_t> LineMatching(const std::vector<std::string>& lines,
                                        const std::string& pattern) {
    // std::regex_match must cover the whole line, so a pattern that only names a line's start
    // needs a trailing ".*", as with "sim: XPluginDisable.*" below.
    const std::regex wanted(pattern);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (std::regex_match(lines[i], wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

// One way of ending the simulator. A signal_number of 0 means typing "quit" on the console instead
// of sending a signal.
struct ShutdownCase {
    const char* name;
    int signal_number;  // 0: the console's quit
};

// Lets gtest print a case by its name in failure messages, instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const ShutdownCase& shutdown) {
    return out << shutdown.name;
}

class Shutdown : public ::testing::TestWithParam<ShutdownCase> {};

TEST_P(Shutdown, StopsThePluginAndReportsItsTimePerFrame) {
    // Checked before anything is started, so a skipped case leaves no process behind.
    if (GetParam().signal_number == SIGTERM && SimRunsOnWindows()) {
        GTEST_SKIP() << "Windows has no SIGTERM, and Wine ends a Windows program on it at once";
    }
    PluginFolder folder;
    // "--start" brings the server up, so the test can show that it answers before shutdown and
    // stops listening after it.
    SimProcess sim({"--plugin", folder.PluginFile(), "--start", "--still"});
    ASSERT_TRUE(sim.WaitForLine("TW: Server started", 10s)) << sim.Transcript();
    // One request that succeeds now is what gives the failed connection at the end of the test its
    // meaning.
    EXPECT_EQ(testhttp::Get(sim.Port(), "/?TESTCONN()").status, 200);
    // The frame loop must be running before the pause, or there would be no frames to time at
    // exit.
    ASSERT_TRUE(sim.WaitForLine("sim: running at 60 fps", 5s));
    // Some frames to time.
    std::this_thread::sleep_for(200ms);

    // With 0 the shutdown goes through the console; otherwise the process gets the signal. Each
    // way must end with status 0.
    if (GetParam().signal_number == 0) {
        sim.Send("quit");
    } else {
        sim.Signal(GetParam().signal_number);
    }
    EXPECT_EQ(sim.WaitForExit(10s), 0) << sim.Transcript();

    const std::vector<std::string> lines = sim.Lines();
    // The name and description the plugin gave at start-up, logged by the simulator.
    EXPECT_TRUE(HasLine(lines, "sim: plugin name: Tarnwing Server")) << sim.Transcript();
    EXPECT_TRUE(HasLine(lines,
                        "sim: plugin description: Connects your X-Plane to Tarnwing apps for iPad "
                        "and iPhone over your WIFI"))
        << sim.Transcript();
    // Asserted first, because lines.back() on an empty vector would be undefined.
    ASSERT_FALSE(lines.empty());
    // The frame count must start with 1-9, so at least one frame was timed. A matching last line
    // reads, for example, "... 0 frames over 5 ms, 0 over 20 ms (12 frames)".
    const std::regex timing(
        R"(sim: plugin time per frame: median \d+ us, p99 \d+ us, max \d+ us; \d+ frames over 5 ms, )"
        R"(\d+ over 20 ms \([1-9]\d* frames\))");
    // The timing report must be the very last line the simulator printed, not just any line.
    EXPECT_TRUE(std::regex_match(lines.back(), timing)) << lines.back();
    // The processor time and the preemptions where the system counts them per thread.
    if (!SimRunsOnWindows()) {
        EXPECT_TRUE(LineMatching(
            lines, R"(sim: plugin CPU time per frame: median \d+ us, p99 \d+ us, max \d+ us )"
                   R"(\([1-9]\d* frames\))"))
            << sim.Transcript();
        EXPECT_TRUE(LineMatching(
            lines, R"(sim: main thread preempted \d+ times in \d+\.\d s, \d+\.\d a second)"))
            << sim.Transcript();
    }
    // A line holding "VIOLATION" anywhere in the log fails the test, whatever the way of shutting
    // down.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("VIOLATION"), std::string::npos) << line;
    }
    // Uses a short 1 s timeout: after exit, nothing should be listening on the port.
    EXPECT_FALSE(testhttp::Get(sim.Port(), "/?TESTCONN()", 1s).connected);

    // How long each entry point held the main thread at exit, in X-Plane's order.
    const auto disable_took = LineMatching(lines, R"(sim: XPluginDisable took \d+\.\d ms)");
    const auto stop_took = LineMatching(lines, R"(sim: XPluginStop took \d+\.\d ms)");
    // Both lines must exist before the optionals are dereferenced below.
    ASSERT_TRUE(disable_took && stop_took) << sim.Transcript();
    EXPECT_LT(*disable_took, *stop_took);
}

// Started without "--start". The console's "disable" must be logged as done before "quit" is sent.
TEST(DisabledPlugin, IsStoppedAtExitWithoutASecondDisable) {
    PluginFolder folder;
    SimProcess sim({"--plugin", folder.PluginFile(), "--still"});
    ASSERT_TRUE(sim.WaitForLine("sim: running at 60 fps", 10s)) << sim.Transcript();
    sim.Send("disable");
    ASSERT_TRUE(sim.WaitForLine("sim: plugin disabled", 5s)) << sim.Transcript();
    sim.Send("quit");
    EXPECT_EQ(sim.WaitForExit(10s), 0) << sim.Transcript();
    const std::vector<std::string> lines = sim.Lines();
    // XPluginStop still runs at exit, but XPluginDisable must not appear at all, since the plugin
    // was already disabled.
    EXPECT_TRUE(LineMatching(lines, R"(sim: XPluginStop took \d+\.\d ms)")) << sim.Transcript();
    EXPECT_FALSE(LineMatching(lines, "sim: XPluginDisable.*")) << sim.Transcript();
}

// The lambda names each instance by its case, e.g.
// Ways/Shutdown.StopsThePluginAndReportsItsTimePerFrame/sigint.
INSTANTIATE_TEST_SUITE_P(Ways, Shutdown,
                         ::testing::Values(ShutdownCase{"sigterm", SIGTERM},
                                           ShutdownCase{"sigint", SIGINT}, ShutdownCase{"quit", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadDatarefsCase {
    const char* content;
    const char* message;  // after "<file>:"
};

TEST(BadDatarefsFile, StopsWithStatus2NamingFileAndLine) {
    const std::vector<BadDatarefsCase> cases = {
        {"# a comment\n\nsim/foo=1\n", "3: unknown dataref sim/foo"},
        {"sim/cockpit/radios/com1_freq_hz=12190\nsim/cockpit/radios/com1_freq_hz=abc\n",
         "2: bad value 'abc' for sim/cockpit/radios/com1_freq_hz"},
        {"sim/cockpit/radios/com1_freq_hz 12190\n", "1: expected path=value"},
        {"sim/cockpit2/engine/indicators/prop_speed_rpm=2400,x\n",
         "1: bad value '2400,x' for sim/cockpit2/engine/indicators/prop_speed_rpm"},
    };
    PluginFolder folder;
    for (const BadDatarefsCase& bad : cases) {
        // Every case rewrites the same bad.txt in one folder, and each run reads it afresh.
        const std::string file = folder.WriteFile("bad.txt", bad.content);
        SimProcess sim({"--plugin", folder.PluginFile(), "--datarefs", file});
        EXPECT_EQ(sim.WaitForExit(10s), kExitBadInput) << bad.content;
        // The message follows the file's path and a colon, so a message naming the wrong file or
        // line fails the find.
        EXPECT_NE(sim.Stderr().find(SimPath(file) + ":" + bad.message), std::string::npos)
            << sim.Transcript();
    }
    // A datarefs file that does not exist is bad input too (status 2), and the error must name its
    // path.
    SimProcess missing({"--plugin", folder.PluginFile(), "--datarefs", "/nonexistent/file.txt"});
    EXPECT_EQ(missing.WaitForExit(10s), kExitBadInput);
    EXPECT_NE(missing.Stderr().find(SimPath("/nonexistent/file.txt")), std::string::npos)
        << missing.Transcript();
}

struct BadArgumentsCase {
    std::vector<std::string> arguments;
    const char* message;  // after "twxpl-sim: "
};

TEST(BadArguments, ShowTheUsageAndExitWithStatus2) {
    const std::vector<BadArgumentsCase> cases = {
        {{"--fps", "0"}, "--fps takes a whole number from 1 to 1000, not '0'"},
        {{"--fps", "1001"}, "--fps takes a whole number from 1 to 1000, not '1001'"},
        {{"--fps", "60x"}, "--fps takes a whole number from 1 to 1000, not '60x'"},
        {{"--fps"}, "--fps needs a value"},
        {{"--plugin"}, "--plugin needs a value"},
        {{"--datarefs"}, "--datarefs needs a value"},
        {{"--locale"}, "--locale needs a value"},
        {{"--reload-every"}, "--reload-every needs a value"},
        {{"--reload-every", "0"},
         "--reload-every takes seconds, more than 0 and at most 3600, not '0'"},
        {{"--reload-every", "3601"},
         "--reload-every takes seconds, more than 0 and at most 3600, not '3601'"},
        {{"--reload-every", "1s"},
         "--reload-every takes seconds, more than 0 and at most 3600, not '1s'"},
        {{"--locale", "xx_NOWHERE.NONE"}, "the system knows no locale 'xx_NOWHERE.NONE'"},
        {{"--bogus"}, "unknown argument '--bogus'"},
        {{"start"}, "unknown argument 'start'"},
    };
    for (const BadArgumentsCase& bad : cases) {
        SimProcess sim(bad.arguments);
        EXPECT_EQ(sim.WaitForExit(10s), kExitBadInput) << ::testing::PrintToString(bad.arguments);
        // The trailing "\n" means the message must end where the case's text ends, not merely
        // begin with it.
        EXPECT_NE(sim.Stderr().find(std::string("twxpl-sim: ") + bad.message + "\n"),
                  std::string::npos)
            << sim.Transcript();
        // Every rejected argument must also print the usage text.
        EXPECT_NE(sim.Stderr().find("usage: twxpl-sim"), std::string::npos) << sim.Transcript();
    }
}

TEST(Help, PrintsTheUsageAndExitsWithStatus0WithoutLoadingThePlugin) {
    for (const char* option : {"--help", "-h"}) {
        // "--start" comes after the help option. The test expects status 0 and no plugin lines
        // even so.
        SimProcess sim({option, "--start"});
        EXPECT_EQ(sim.WaitForExit(10s), 0) << option << sim.Transcript();
        const std::vector<std::string> lines = sim.Lines();
        ASSERT_FALSE(lines.empty()) << sim.Transcript();
        // rfind with position 0 tests whether the first line starts with the usage header.
        EXPECT_EQ(lines.front().rfind("usage: twxpl-sim", 0), 0u) << sim.Transcript();
        EXPECT_TRUE(HasLine(lines, "  --help           print this and exit")) << sim.Transcript();
        // Help goes to standard output only; stderr must stay empty.
        EXPECT_EQ(sim.Stderr(), "");
        for (const std::string& line : lines) {
            // Any line starting "sim: plugin" would show that the plugin was loaded.
            EXPECT_EQ(line.rfind("sim: plugin", 0), std::string::npos) << line;
        }
    }
}

struct UnloadableCase {
    std::string path;
    std::string message;
};

TEST(UnloadablePlugin, ExitsWithStatus1SayingWhy) {
    PluginFolder folder;
    const std::vector<UnloadableCase> cases = {
        {"/nonexistent/lin.xpl", "cannot load plugin " + SimPath("/nonexistent/lin.xpl") + ": "},
        {folder.WriteFile("empty.xpl", ""), "cannot load plugin"},
        // A shared library, but not a plugin.
        {NotAPluginFile(), "has no entry point XPluginStart"},
    };
    for (const UnloadableCase& bad : cases) {
        SimProcess sim({"--plugin", bad.path});
        // All three cases, a missing file, an empty file and a library without XPluginStart, must
        // exit with status 1.
        EXPECT_EQ(sim.WaitForExit(10s), kExitNoPlugin) << bad.path;
        EXPECT_NE(sim.Stderr().find(bad.message), std::string::npos) << sim.Transcript();
    }
}

}  // namespace
}  // namespace e2e
