/*
 * Runs twxpl-sim for one test with the copied plugin and reads back what it prints. Run starts the
 * process and must come before Quit or MenuItems, which use sim_ without checking it. WriteIni
 * replaces the settings file that PluginFolder wrote. Quit and MenuItems both work by sending a
 * command and then searching the output lines that follow it.
 */
#include "pilot_sim.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace e2e {

using namespace std::chrono_literals;

// The plugin file lies in Tarnwing/64, so two parent_path steps reach Tarnwing, the same folder
// where PluginFolder wrote its default twxpl.ini.
std::string PilotSim::Ini() const {
    return (std::filesystem::path(folder_.PluginFile()).parent_path().parent_path() / "twxpl.ini")
        .string();
}

void PilotSim::WriteIni(const std::string& text) const {
    // Binary mode writes the text byte for byte, with no newline translation on Windows, and the
    // stream truncates any file already there.
    std::ofstream(Ini(), std::ios::binary) << text;
}

void PilotSim::Run(const std::vector<std::string>& arguments, const std::string& ready) {
    std::vector<std::string> command = {"--plugin", folder_.PluginFile(), "--still"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    sim_ = std::make_unique<SimProcess>(command);
    // An ASSERT in a helper returns only from Run, so the test body carries on after a failed
    // start.
    ASSERT_TRUE(sim_->WaitForLine(ready, 10s)) << sim_->Transcript();
}

void PilotSim::Quit() {
    sim_->Send("quit");
    EXPECT_EQ(sim_->WaitForExit(10s), 0) << sim_->Transcript();
    for (const std::string& line : sim_->Lines()) {
        // Every line of the whole run is checked, not only those printed after quit.
        EXPECT_EQ(line.find("VIOLATION"), std::string::npos) << line;
    }
}

std::vector<std::string> PilotSim::MenuItems() {
    // The count is taken before sending so that only the answer to this menu command is searched.
    const std::size_t before = sim_->LineCount();
    sim_->Send("menu");
    sim_->Send("get sim/cockpit/radios/transponder_code");  // marks the end of the answer
    // The get is only a marker: its reply follows the menu lines, so its index is the exclusive
    // end of the answer.
    const auto end = sim_->WaitForLine("sim: sim/cockpit/radios/transponder_code = ", 5s, before);
    EXPECT_TRUE(end) << sim_->Transcript();
    std::vector<std::string> items;
    const std::vector<std::string> lines = sim_->Lines();
    // If the marker never came, end is empty and the loop does not run, so the result is empty.
    for (std::size_t i = before; end && i < *end; ++i) {
        if (lines[i].rfind("sim: menu item: ", 0) == 0) {
            items.push_back(lines[i]);
        }
    }
    return items;
}

}  // namespace e2e
