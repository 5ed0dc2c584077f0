// Which twxpl-sim and plugin the end-to-end tests run: by default this build's, or those the
// environment names, so that the same tests run against the Windows build under Wine:
//   TWXPL_E2E_WINE          Wine's loader: twxpl-sim is a Windows program run through it
//   TWXPL_E2E_SIM           the twxpl-sim executable
//   TWXPL_E2E_PLUGIN        the plugin file
//   TWXPL_E2E_NOT_A_PLUGIN  a library of the same system without the plugin's entry points
//   TWXPL_E2E_MENU_PLUGIN   a plugin of the same system with every kind of menu item
// Any thread.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// The command that starts twxpl-sim, before its arguments.
std::vector<std::string> SimCommand();

const std::string& PluginFileUnderTest();
const std::string& NotAPluginFile();
const std::string& MenuPluginFile();

// Whether twxpl-sim runs as a Windows program (under Wine).
bool SimRunsOnWindows();

// An absolute path of this machine as twxpl-sim is handed it and writes it: unchanged, or under
// Wine on drive Z:, which is the machine's "/" ("/tmp/a" is "Z:\tmp\a").
std::string SimPath(const std::string& path);

}  // namespace e2e
