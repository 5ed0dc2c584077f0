// Where the plugin looks for its settings file and what it does when the file is not there.
#include "shell/settings_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "plugin_in_host.h"

namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::StartsWith;

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override { xphost::ClearLog(); }

    std::string IniPath() const { return plugin.logged_ini_path(); }

    PluginInHost plugin;
    const Settings defaults;
};

TEST_F(SettingsFileTest, ReadsTheFileAboveThePluginFolder) {
    plugin.WriteSettings("server_port=8080\r\nr22_prop_design_rpm=510");
    const Settings read = UpdateServerPort(defaults);
    EXPECT_EQ(read.server_port, "8080");
    EXPECT_EQ(read.r22_prop_design_rpm, 510.0f);
    EXPECT_THAT(xphost::LogTexts(),
                ElementsAre("TW: ini file path: " + IniPath() + "\n", "TW: server port: 8080\n",
                            "TW: r22_prop_design_rpm: 510\n"));
}

TEST_F(SettingsFileTest, WithoutAFileTheSettingsInUseStay) {
    plugin.RemoveSettings();
    Settings current;
    current.server_port = "8080";
    EXPECT_EQ(UpdateServerPort(current).server_port, "8080");
    EXPECT_THAT(xphost::LogTexts(), ElementsAre("TW: ini file path: " + IniPath() + "\n",
                                                "TW: ini file could not be opened\n"));
}

TEST_F(SettingsFileTest, OnlyTheBeginningOfAHugeFileIsRead) {
    plugin.WriteSettings("server_port=8080\n" + std::string(200 * 1024, '#') + "\n");
    EXPECT_EQ(UpdateServerPort(defaults).server_port, "8080");
    EXPECT_THAT(xphost::LogTexts(),
                ElementsAre("TW: ini file path: " + IniPath() + "\n",
                            "TW: twxpl.ini is longer than 65536 bytes; the rest is not read\n",
                            "TW: server port: 8080\n"));
}

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(SettingsFileTest, SavingOneSettingKeepsEveryOtherByteOfTheFile) {
    const std::string before =
        "# my settings\r\nserver_port = 8080\r\nautostart=0\r\n\r\n; end\r\n";
    plugin.WriteSettings(before);
    EXPECT_TRUE(SaveSetting("autostart", "1"));
    EXPECT_EQ(FileText(plugin.plugin_folder() + "/twxpl.ini"),
              "# my settings\r\nserver_port = 8080\r\nautostart=1\r\n\r\n; end\r\n");
    EXPECT_THAT(xphost::LogTexts(), ElementsAre("TW: autostart=1 saved in " + IniPath() + "\n"));
    EXPECT_FALSE(std::filesystem::exists(plugin.plugin_folder() + "/twxpl.ini.new"));
}

TEST_F(SettingsFileTest, SavingWithoutAFileCreatesOneWithJustThatSetting) {
    plugin.RemoveSettings();
    EXPECT_TRUE(SaveSetting("autostart", "1"));
    EXPECT_EQ(FileText(plugin.plugin_folder() + "/twxpl.ini"), "autostart=1\n");
}

TEST_F(SettingsFileTest, AFailedSaveIsLoggedAndLeavesTheFileWhole) {
    const std::string before = "server_port=8080\nautostart=0\n";
    plugin.WriteSettings(before);
    // Nothing can be written where the new file goes.
    std::filesystem::create_directory(plugin.plugin_folder() + "/twxpl.ini.new");
    EXPECT_FALSE(SaveSetting("autostart", "1"));
    EXPECT_EQ(FileText(plugin.plugin_folder() + "/twxpl.ini"), before);
    ASSERT_EQ(xphost::LogTexts().size(), 1u);
    EXPECT_THAT(xphost::LogTexts()[0],
                StartsWith("TW: could not save autostart=1 in " + IniPath() + " ("));
    EXPECT_THAT(xphost::LogTexts()[0], EndsWith("); the file is as it was\n"));
}

TEST_F(SettingsFileTest, AFileTooLongToReadWholeIsNotRewritten) {
    const std::string before = "autostart=0\n" + std::string(100 * 1024, '#') + "\n";
    plugin.WriteSettings(before);
    EXPECT_FALSE(SaveSetting("autostart", "1"));
    EXPECT_EQ(FileText(plugin.plugin_folder() + "/twxpl.ini"), before);
}

TEST_F(SettingsFileTest, ColonPathsBecomeVolumes) {
    xphost::SetDirectorySeparator(":");
    EXPECT_EQ(getDirSeparator(), "/");
    EXPECT_EQ(carbonPathToPosixPath("Disk:sim:plugins:server"), "/Volumes/Disk/sim/plugins/server");
    xphost::SetPluginPath("Disk:sim:plugins:server:plugin.xpl");
    UpdateServerPort(defaults);
    EXPECT_THAT(xphost::LogTexts(),
                ElementsAre("TW: ini file path: /Volumes/Disk/sim/plugins/server/../twxpl.ini\n",
                            "TW: ini file could not be opened\n"));
    xphost::SetDirectorySeparator("/");
}

TEST_F(SettingsFileTest, SlashPathsStayAsTheyAre) {
    xphost::SetDirectorySeparator("/");
    EXPECT_EQ(getDirSeparator(), "/");
    EXPECT_EQ(carbonPathToPosixPath("/sim/plugins/server"), "/sim/plugins/server");
    xphost::SetPluginPath("/sim/plugins/server/plugin.xpl");
    UpdateServerPort(defaults);
    EXPECT_THAT(xphost::LogTexts(),
                ElementsAre("TW: ini file path: /sim/plugins/server/../twxpl.ini\n",
                            "TW: ini file could not be opened\n"));
}

}  // namespace
