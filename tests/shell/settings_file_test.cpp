// Where the plugin looks for its settings file and what it does when the file is not there.
#include "shell/settings_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "plugin_in_host.h"

namespace {

using ::testing::ElementsAre;

class SettingsFileTest : public ::testing::Test {
  protected:
    SettingsFileTest() : plugin(1234) {}

    void SetUp() override { xphost::ClearLog(); }

    std::string IniPath() const { return plugin.plugin_folder() + "/64/../twxpl.ini"; }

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
    EXPECT_EQ(getDirSeparator(), "/");
    EXPECT_EQ(carbonPathToPosixPath("/sim/plugins/server"), "/sim/plugins/server");
    xphost::SetPluginPath("/sim/plugins/server/plugin.xpl");
    UpdateServerPort(defaults);
    EXPECT_THAT(xphost::LogTexts(),
                ElementsAre("TW: ini file path: /sim/plugins/server/../twxpl.ini\n",
                            "TW: ini file could not be opened\n"));
}

}  // namespace
