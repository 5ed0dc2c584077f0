// The rewrite of the settings file and what Windows keeps of a file: its attributes.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/settings_file.h"
#include "shell/settings_file_fixture.h"

namespace {

TEST_F(SettingsFileTest, TheRewriteKeepsTheFilesAttributes) {
    plugin.WriteSettings("server_port=8080\n");
    const std::filesystem::path ini = std::filesystem::path(plugin.plugin_folder()) / "twxpl.ini";
    ASSERT_TRUE(SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_EQ(GetFileAttributesW(ini.c_str()) & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(SaveSetting("autostart", "1"), Saving::Saved);
    EXPECT_EQ(FileText(ini), "server_port=8080\nautostart=1\n");
    EXPECT_EQ(GetFileAttributesW(ini.c_str()) & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
    ExpectNoNewFileIn(plugin.plugin_folder());
}

// A crash between writing the new file and putting it in place leaves it, hidden as the old file
// was; CreateFileW cannot open a hidden file to write it anew without saying it is hidden.
TEST_F(SettingsFileTest, ANewFileLeftHiddenByACrashDoesNotBlockTheNextSave) {
    plugin.WriteSettings("server_port=8080\n");
    const std::filesystem::path folder(plugin.plugin_folder());
    const std::filesystem::path left = folder / "twxpl.ini.new";
    std::ofstream(left, std::ios::binary) << "server_port=8080\nautos";
    ASSERT_TRUE(SetFileAttributesW(left.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(SaveSetting("autostart", "1"), Saving::Saved);
    EXPECT_EQ(FileText(folder / "twxpl.ini"), "server_port=8080\nautostart=1\n");
    ExpectNoNewFileIn(folder);
}

}  // namespace
