// The pilot's side in twxpl-sim: the plugin's menu as X-Plane shows it, "Start with X-Plane"
// across two simulator runs, what the plugin writes to twxpl.ini, and the settings that keep
// strangers out or keep the cockpit read-only.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pilot_sim.h"
#include "raw_http.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Read in binary mode, so "\r\n" line ends survive for the byte-for-byte comparisons below.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The line that lists the machine's addresses, or says it has no network, differs from machine to
// machine, so Menu() drops it.
bool IsAddressLine(const std::string& item) {
    for (const char* start : {"sim: menu item: Apps ", "sim: menu item: No network"}) {
        if (item.rfind(start, 0) == 0) {
            return true;
        }
    }
    return false;
}

class PilotMenu : public PilotSim {
  protected:
    // Any free port: the plugin logs the one it got.
    static std::string PortLine() { return "server_port=0"; }

    // twxpl-sim as X-Plane starts: the plugin enabled, nothing chosen in its menu.
    void Run() { PilotSim::Run({}, "sim: running at"); }

    // The menu's lines, without the address lines (the machine's own).
    Lines Menu() {
        // Keeps the items in order; only the address lines are removed.
        Lines menu;
        for (const std::string& item : MenuItems()) {
            if (!IsAddressLine(item)) {
                menu.push_back(item);
            }
        }
        return menu;
    }

    // The count is taken before sending, so a matching line from an earlier command does not end
    // the wait.
    void Choose(const std::string& item, const std::string& wait_for) {
        const std::size_t before = sim_->LineCount();
        sim_->Send("choose " + item);
        EXPECT_TRUE(sim_->WaitForLine(wait_for, 10s, before)) << sim_->Transcript();
    }
};

// The menu with the server stopped and no autostart: only "Start server" can be chosen.
const Lines kStoppedMenu = {"sim: menu item: Start server", "sim: menu item: Stop server [greyed]",
                            "sim: menu item: Start with X-Plane [unchecked]"};

TEST_F(PilotMenu, ShowsTheStateOfTheServer) {
    Run();
    EXPECT_EQ(Menu(), kStoppedMenu);
    Choose("Start server", "TW: Server started");
    EXPECT_EQ(Menu(),
              (Lines{"sim: menu item: Start server [greyed]", "sim: menu item: Stop server",
                     "sim: menu item: Start with X-Plane [unchecked]", "sim: menu item: ----",
                     "sim: menu item: No app has connected yet [greyed]"}));
    // The addresses are not compared, only checked as logged, since they differ from machine to
    // machine.
    EXPECT_TRUE(sim_->WaitForLine("TW: Apps connect to ", 1s)) << "the addresses are logged";
    // Choosing a greyed item must change nothing; the wait is on the simulator's notice.
    Choose("Start server", "sim: Start server is greyed; nothing happens");
    Choose("Stop server", "sim: Stop server took");
    EXPECT_EQ(Menu(), kStoppedMenu);
    Quit();
}

TEST_F(PilotMenu, StartWithXPlaneHoldsAcrossRunsOfTheSimulator) {
    // Comments, a blank line and CRLF line ends, so the check below shows that saving keeps each
    // of them.
    const std::string mine = "# my settings\r\n" + PortLine() + "\r\n\r\n; the end\r\n";
    WriteIni(mine);
    Run();
    Choose("Start with X-Plane", "TW: Server started");
    // The setting is added as a new last line in the file's own CRLF style; every earlier byte is
    // unchanged.
    EXPECT_EQ(ReadFile(Ini()), mine + "autostart=1\r\n") << "every other byte kept";
    Quit();

    // The pilot rewrites the file between the two sessions.
    WriteIni("# my settings\r\n" + PortLine() + "\r\nautostart=1\r\n");
    Run();
    // Here the server starts with no menu choice, from autostart=1 alone.
    ASSERT_TRUE(sim_->WaitForLine("TW: Server started", 10s)) << sim_->Transcript();
    EXPECT_EQ(testhttp::Get(sim_->Port(), "/?TESTCONN()").status, 200);
    // Index 2 is "Start with X-Plane", once the address lines are removed.
    EXPECT_EQ(Menu()[2], "sim: menu item: Start with X-Plane [checked]");
    Choose("Start with X-Plane", "TW: autostart=0 saved");
    // Turning autostart off rewrites its line in place instead of adding a second one.
    EXPECT_EQ(ReadFile(Ini()), "# my settings\r\n" + PortLine() + "\r\nautostart=0\r\n");
    Quit();

    Run();
    // Third run: with autostart=0, the server must not start by itself.
    EXPECT_EQ(Menu(), kStoppedMenu) << "not started without the setting";
    Quit();
}

TEST_F(PilotMenu, OnlyTheAllowedClientsConnect) {
    WriteIni(PortLine() + "\nallowed_clients=127.0.0.1\n");
    Run();
    Choose("Start server", "TW: Server started");
    const std::string request = "GET /?TESTCONN() HTTP/1.1\r\nHost: x\r\n\r\n";
    EXPECT_EQ(testhttp::Exchange(sim_->Port(), request, 5s, "127.0.0.1").status, 200);
    // An empty raw reply means the connection closed without an answer. It is tried twice, so the
    // log check below can show a single notice for two refusals.
    EXPECT_EQ(testhttp::Exchange(sim_->Port(), request, 5s, "127.0.0.2").raw, "");
    EXPECT_EQ(testhttp::Exchange(sim_->Port(), request, 5s, "127.0.0.2").raw, "");
    EXPECT_TRUE(sim_->WaitForLine("TW: refused 127.0.0.2 (not in allowed_clients)", 5s))
        << sim_->Transcript();
    Quit();
    int refusals = 0;
    for (const std::string& line : sim_->Lines()) {
        refusals += line.find("TW: refused") != std::string::npos;
    }
    // Two refused attempts from one client must give exactly one "TW: refused" line.
    EXPECT_EQ(refusals, 1) << "said once for the client";
}

TEST_F(PilotMenu, ReadOnlyAnswersWritesWithoutActingOnTheCockpit) {
    WriteIni(PortLine() + "\nread_only=1\n");
    Run();
    Choose("Start server", "TW: Server started");
    // Writes still get 200. Two different codes are sent, so the single notice and the absence of
    // any "sim: set" line cover both.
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
