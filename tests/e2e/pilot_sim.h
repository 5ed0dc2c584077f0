// A test fixture for the pilot's side of twxpl-sim: a temporary plugin folder whose twxpl.ini the
// test writes, the simulator run and quit as a pilot does, and its menu as X-Plane shows it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plugin_folder.h"
#include "sim_process.h"

namespace e2e {

class PilotSim : public ::testing::Test {
  protected:
    // The settings file beside the plugin's folder, where the plugin reads it.
    std::string Ini() const;
    void WriteIni(const std::string& text) const;

    // twxpl-sim --still with `arguments` added, once it has printed a line containing `ready`.
    void Run(const std::vector<std::string>& arguments, const std::string& ready);

    // Quits the simulator: exit status 0, and no SDK call off the main thread.
    void Quit();

    // The lines of the menu's items ("sim: menu item: TEXT ..."), as shown now.
    std::vector<std::string> MenuItems();

    PluginFolder folder_;
    std::unique_ptr<SimProcess> sim_;
};

}  // namespace e2e
