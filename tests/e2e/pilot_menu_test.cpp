// The pilot's side in twxpl-sim: the plugin's menu as X-Plane shows it, "Start with X-Plane"
// across two simulator runs, what the plugin writes to twxpl.ini, and the settings that keep
// strangers out or keep the cockpit read-only.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "plugin_folder.h"
#include "raw_http.h"
#include "sim_process.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class PilotMenu : public ::testing::Test {
  protected:
    // The settings file beside the plugin's folder, where the plugin reads it.
    std::string Ini() const {
        return (std::filesystem::path(folder_.PluginFile()).parent_path().parent_path() /
                "twxpl.ini")
            .string();
    }

    void WriteIni(const std::string& text) const { std::ofstream(Ini(), std::ios::binary) << text; }

    // Any free port: the plugin logs the one it got.
    static std::string PortLine() { return "server_port=0"; }

    // twxpl-sim as X-Plane starts: the plugin enabled, nothing chosen in its menu.
    void Run() {
        sim_ = std::make_unique<SimProcess>(
            std::vector<std::string>{"--plugin", folder_.PluginFile(), "--still"});
        ASSERT_TRUE(sim_->WaitForLine("sim: running at", 10s)) << sim_->Transcript();
    }

    void Quit() {
        sim_->Send("quit");
        EXPECT_EQ(sim_->WaitForExit(10s), 0) << sim_->Transcript();
        for (const std::string& line : sim_->Lines()) {
            EXPECT_EQ(line.find("VIOLATION"), std::string::npos) << line;
        }
    }

    // The menu's lines, without the address lines (the machine's own).
    Lines Menu() {
        const std::size_t before = sim_->LineCount();
        sim_->Send("menu");
        sim_->Send("get sim/cockpit/radios/transponder_code");  // marks the end of the answer
        const auto end =
            sim_->WaitForLine("sim: sim/cockpit/radios/transponder_code = ", 5s, before);
        EXPECT_TRUE(end) << sim_->Transcript();
        Lines menu;
        const Lines lines = sim_->Lines();
        for (std::size_t i = before; end && i < *end; ++i) {
            if (lines[i].rfind("sim: menu item: ", 0) == 0 &&
                lines[i].find("Apps connect to") == std::string::npos) {
                menu.push_back(lines[i]);
            }
        }
        return menu;
    }

    void Choose(const std::string& item, const std::string& wait_for) {
        const std::size_t before = sim_->LineCount();
        sim_->Send("choose " + item);
        EXPECT_TRUE(sim_->WaitForLine(wait_for, 10s, before)) << sim_->Transcript();
    }

    PluginFolder folder_;
    std::unique_ptr<SimProcess> sim_;
};

const Lines kStoppedMenu = {"sim: menu item: Start server", "sim: menu item: Stop server [greyed]",
                            "sim: menu item: Start with X-Plane [unchecked]"};

TEST_F(PilotMenu, ShowsTheStateOfTheServer) {
    Run();
    EXPECT_EQ(Menu(), kStoppedMenu);
    Choose("Start server", "TW: Server started");
    EXPECT_EQ(Menu(),
              (Lines{"sim: menu item: Start server [greyed]", "sim: menu item: Stop server",
                     "sim: menu item: Start with X-Plane [unchecked]", "sim: menu item: ----"}));
    EXPECT_TRUE(sim_->WaitForLine("TW: Apps connect to ", 1s)) << "the addresses are logged";
    Choose("Start server", "sim: Start server is greyed; nothing happens");
    Choose("Stop server", "sim: Stop server took");
    EXPECT_EQ(Menu(), kStoppedMenu);
    Quit();
}

TEST_F(PilotMenu, StartWithXPlaneHoldsAcrossRunsOfTheSimulator) {
    const std::string mine = "# my settings\r\n" + PortLine() + "\r\n\r\n; the end\r\n";
    WriteIni(mine);
    Run();
    Choose("Start with X-Plane", "TW: Server started");
    EXPECT_EQ(ReadFile(Ini()), mine + "autostart=1\r\n") << "every other byte kept";
    Quit();

    // The pilot rewrites the file between the two sessions.
    WriteIni("# my settings\r\n" + PortLine() + "\r\nautostart=1\r\n");
    Run();
    ASSERT_TRUE(sim_->WaitForLine("TW: Server started", 10s)) << sim_->Transcript();
    EXPECT_EQ(testhttp::Get(sim_->Port(), "/?TESTCONN()").status, 200);
    EXPECT_EQ(Menu()[2], "sim: menu item: Start with X-Plane [checked]");
    Choose("Start with X-Plane", "TW: autostart=0 saved");
    EXPECT_EQ(ReadFile(Ini()), "# my settings\r\n" + PortLine() + "\r\nautostart=0\r\n");
    Quit();

    Run();
    EXPECT_EQ(Menu(), kStoppedMenu) << "not started without the setting";
    Quit();
}

TEST_F(PilotMenu, OnlyTheAllowedClientsConnect) {
    WriteIni(PortLine() + "\nallowed_clients=127.0.0.1\n");
    Run();
    Choose("Start server", "TW: Server started");
    const std::string request = "GET /?TESTCONN() HTTP/1.1\r\nHost: x\r\n\r\n";
    EXPECT_EQ(testhttp::Exchange(sim_->Port(), request, 5s, "127.0.0.1").status, 200);
    EXPECT_EQ(testhttp::Exchange(sim_->Port(), request, 5s, "127.0.0.2").raw, "");
    Quit();
}

TEST_F(PilotMenu, ReadOnlyAnswersWritesWithoutActingOnTheCockpit) {
    WriteIni(PortLine() + "\nread_only=1\n");
    Run();
    Choose("Start server", "TW: Server started");
    EXPECT_EQ(testhttp::Get(sim_->Port(), "/?SET_SQUAWK(7700)").status, 200);
    EXPECT_EQ(testhttp::Get(sim_->Port(), "/?SET_SQUAWK(7600)").status, 200);
    ASSERT_TRUE(sim_->WaitForLine("TW: read_only is on: SET_SQUAWK", 5s)) << sim_->Transcript();
    Quit();
    int notices = 0;
    for (const std::string& line : sim_->Lines()) {
        EXPECT_EQ(line.find("sim: set "), std::string::npos) << line;
        notices += line.find("TW: read_only is on") != std::string::npos;
    }
    EXPECT_EQ(notices, 1) << "said once for the client";
}

}  // namespace
}  // namespace e2e
