/*
 * Builds a temporary plugin tree for one test from the plugin file under test, and removes it when
 * the object is destroyed.
 */
#include "plugin_folder.h"

#include <filesystem>
#include <fstream>

#include "sim_under_test.h"
#include "temporary_folder.h"

namespace e2e {

PluginFolder::PluginFolder(const std::string& xplane_folder)
    : root_(MakeTemporaryFolder("twxpl-e2e").string()) {
    const std::filesystem::path tarnwing =
        std::filesystem::path(root_) / xplane_folder / "plugins" / "Tarnwing";
    // This also creates every folder in xplane_folder; with the default empty string the tree
    // starts at <tmp>/plugins.
    std::filesystem::create_directories(tarnwing / "64");
    const std::filesystem::path plugin = PluginFileUnderTest();
    plugin_file_ = (tarnwing / "64" / plugin.filename()).string();
    std::filesystem::copy_file(plugin, plugin_file_);
    // This default file can be overwritten by a test, as PilotSim::WriteIni does.
    std::ofstream(tarnwing / "twxpl.ini") << "server_port=0\nsignature_secret=cupOfCheer\n";
}

PluginFolder::~PluginFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(root_, ignored);
}

std::string PluginFolder::WriteFile(const std::string& name, const std::string& content) const {
    // Files written here go to the root of the temporary folder, not into the plugin's folder.
    const std::string path = (std::filesystem::path(root_) / name).string();
    std::ofstream(path) << content;
    return path;
}

}  // namespace e2e
