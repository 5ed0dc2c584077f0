// What the settings file's tests share: the plugin in the host with its own plugin folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "plugin_in_host.h"
#include "settings/settings.h"

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override { xphost::ClearLog(); }

    std::string IniPath() const { return plugin.logged_ini_path(); }

    PluginInHost plugin;
    const Settings defaults;
};

inline std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Nothing left beside the file the rewrite wrote.
inline void ExpectNoNewFileIn(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_NE(entry.path().extension(), ".new") << entry.path();
    }
}
