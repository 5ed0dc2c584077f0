// X-Plane in a folder named in the pilot's language, as its installer puts it on the user's
// desktop: the plugin finds and reads its settings, saves "Start with X-Plane" and serves; and
// twxpl-sim takes such paths for the plugin and its datarefs file and writes them in UTF-8.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "plugin_folder.h"
#include "raw_http.h"
#include "signed_reply.h"
#include "sim_process.h"
#include "sim_under_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// One parameter per script: `script` names the test instance, and `xplane_folder` is the relative
// folder, with its non-ASCII letters in UTF-8, handed to PluginFolder.
struct FolderName {
    const char* script;
    const char* xplane_folder;
};

// Lets gtest print the parameter by its script name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const FolderName& name) {
    return out << name.script;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A path as X-Plane's native paths write it on the system twxpl-sim runs on.
std::string NativePath(const std::string& path) {
    // Under Wine "/tmp/a" becomes "Z:\tmp\a" from SimPath and then "Z:/tmp/a" here; on Linux the
    // path is unchanged.
    std::string native = SimPath(path);
    for (char& c : native) {
        if (c == '\\') {
            c = '/';
        }
    }
    return native;
}

class NonAsciiFolder : public ::testing::TestWithParam<FolderName> {};

TEST_P(NonAsciiFolder, SettingsAreReadStartWithXPlaneIsSavedAndTheServerServes) {
    const std::string xplane_folder = GetParam().xplane_folder;
    PluginFolder folder(xplane_folder);
    // The plugin file's grandparent folder, where the test expects twxpl.ini.
    const std::filesystem::path tarnwing =
        std::filesystem::path(folder.PluginFile()).parent_path().parent_path();
    const std::string ini = (tarnwing / "twxpl.ini").string();
    // The datarefs file sits in the same non-ASCII folder, so twxpl-sim must open such a path too.
    const std::string datarefs = folder.WriteFile(xplane_folder + "/Ausgangswerte.txt",
                                                  "sim/cockpit/radios/com1_freq_hz=12190\n");

    SimProcess sim({"--plugin", folder.PluginFile(), "--datarefs", datarefs, "--still"});
    ASSERT_TRUE(sim.WaitForLine("sim: running at", 10s)) << sim.Transcript();
    // twxpl-sim echoes the plugin path as SimPath writes it; a mismatch means letters were lost on
    // the command line, which the LC_ALL setting in SimEnvironment is there to prevent.
    EXPECT_TRUE(sim.WaitForLine("sim: plugin file: " + SimPath(folder.PluginFile()), 0s))
        << sim.Transcript();
    EXPECT_TRUE(sim.WaitForLine("sim: plugin paths: native", 0s)) << sim.Transcript();
    // The plugin logs paths with forward slashes even under Wine, hence NativePath rather than
    // SimPath.
    const std::string logged_ini = NativePath(tarnwing.string()) + "/twxpl.ini";

    sim.Send("choose Start with X-Plane");
    ASSERT_TRUE(sim.WaitForLine("TW: Server started", 10s)) << sim.Transcript();
    EXPECT_TRUE(sim.WaitForLine("TW: autostart=1 saved in " + logged_ini, 0s)) << sim.Transcript();
    EXPECT_TRUE(sim.WaitForLine("TW: ini file path: " + logged_ini, 0s)) << sim.Transcript();
    EXPECT_TRUE(sim.WaitForLine("TW: server port: 0", 0s)) << sim.Transcript();
    // The newlines on both sides make the check match a whole line in the file itself, not a part
    // of another key.
    EXPECT_NE(ReadFile(ini).find("\nautostart=1\n"), std::string::npos) << ReadFile(ini);

    SignedReply reply;
    EXPECT_TRUE(ReadSignedReply(testhttp::Get(sim.Port(), "/?TESTCONN()"), "TESTCONN", reply));
    // Searching only from the line count taken before the request keeps an earlier line with the
    // same text from matching.
    const std::size_t before = sim.LineCount();
    sim.Send("get sim/cockpit/radios/com1_freq_hz");
    EXPECT_TRUE(sim.WaitForLine("sim: sim/cockpit/radios/com1_freq_hz = 12190", 5s, before))
        << "the datarefs file was read";

    sim.Send("quit");
    EXPECT_EQ(sim.WaitForExit(10s), 0) << sim.Transcript();
    // After a clean exit the reader has taken the whole output, so any "VIOLATION" or "failed"
    // anywhere in it fails the test.
    for (const std::string& line : sim.Lines()) {
        EXPECT_EQ(line.find("VIOLATION"), std::string::npos) << line;
        EXPECT_EQ(line.find("failed"), std::string::npos) << line;
    }
}

// Each instance is named after its script, such as
// Scripts/NonAsciiFolder.SettingsAreReadStartWithXPlaneIsSavedAndTheServerServes/Japanese.
INSTANTIATE_TEST_SUITE_P(
    Scripts, NonAsciiFolder,
    ::testing::Values(FolderName{"Latin", "Flugsimulator Ü/X-Plane 12 für Jürgen/Resources"},
                      FolderName{"Japanese", "フライトシミュレーター/X-Plane 12/Resources"},
                      FolderName{"Cyrillic", "Авиасимулятор/X-Plane 12/Resources"}),
    [](const auto& info) { return std::string(info.param.script); });

}  // namespace
}  // namespace e2e
