// The rewrite of the settings file and what Windows keeps of a file: its attributes.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/settings_file.h"
#include "shell/settings_file_fixture.h"

namespace {

TEST_F(SettingsFileTest, TheRewriteKeepsTheFilesAttributes) {
    plugin.WriteSettings("server_port=8080\n");
    const std::filesystem::path ini = std::filesystem::path(plugin.plugin_folder()) / "twxpl.ini";
    ASSERT_TRUE(SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_EQ(GetFileAttributesW(ini.c_str()) & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(SaveSetting("autostart", "1"));
    EXPECT_EQ(FileText(ini), "server_port=8080\nautostart=1\n");
    EXPECT_EQ(GetFileAttributesW(ini.c_str()) & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
    ExpectNoNewFileIn(plugin.plugin_folder());
}

}  // namespace
