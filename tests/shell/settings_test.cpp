/*
 * Tests the settings reader that keeps its values in variables declared by settings.h
 * (server_port, r22_prop_design_rpm, signature_secret) and logs straight to the host.
 * UpdateServerPort() takes no arguments and returns nothing, so each test checks those variables
 * and xphost's log afterwards. Values persist from one read to the next, so SetUp puts back the
 * built-in settings and clears the log. Tests that loop over cases call SetUp() again before each
 * case so that one case's value cannot pass for the next one's.
 */
#include "shell/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "plugin_in_host.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class SettingsTest : public ::testing::Test {
  protected:
    SettingsTest() : plugin(1234) {}

    void SetUp() override {
        RestoreBuiltInSettings();
        xphost::ClearLog();
    }
    // Repeating SetUp after each test leaves the built-in values and an empty log for the tests
    // that follow.
    void TearDown() override { SetUp(); }

    std::string IniPath() const { return plugin.logged_ini_path(); }

    PluginInHost plugin;
};

TEST_F(SettingsTest, WithoutAFileBothSettingsKeepTheirDefaults) {
    plugin.RemoveSettings();
    UpdateServerPort();
    EXPECT_THAT(xphost::LogTexts(), ElementsAre("TW: ini file path: " + IniPath() + "\n",
                                                "TW: ini file could not be opened\n"));
    EXPECT_EQ(server_port, "1234");
    EXPECT_EQ(r22_prop_design_rpm, 530.0f);
}

TEST_F(SettingsTest, ReadsPortAndRpmInFileOrder) {
    plugin.WriteSettings("server_port=8080\nr22_prop_design_rpm=510\n");
    UpdateServerPort();
    EXPECT_THAT(xphost::LogTexts(),
                ElementsAre("TW: ini file path: " + IniPath() + "\n", "TW: server port: 8080\n",
                            "TW: r22_prop_design_rpm: 510\n"));
    EXPECT_EQ(server_port, "8080");
    EXPECT_EQ(r22_prop_design_rpm, 510.0f);
}

// Only the exact lower-case key with no spaces counts. The value runs to a second '=' or the line
// end, and a "\r" stays in it. The last of two lines wins, an empty value sets an empty port, a
// last line without a newline counts, and a 5000-byte line after it changes nothing.
TEST_F(SettingsTest, OnlyExactKeysCount) {
    const struct {
        std::string file;
        std::string port;
    } cases[] = {
        {"server_port = 8080\n", "1234"},
        {"SERVER_PORT=8080\n", "1234"},
        {"[general]\n# server_port=8080\n\n", "1234"},
        {"server_port\n", "1234"},
        {"server_port=\n", ""},
        {"server_port=8080\r\n", "8080\r"},
        {"server_port=1111\nserver_port=2222\n", "2222"},
        {"server_port=9090", "9090"},
        {"server_port=80=81\n", "80"},
        {"x=1\nserver_port=7070\ny\n", "7070"},
        {std::string("server_port=6060\n") + std::string(5000, 'z') + "\n", "6060"},
    };
    for (const auto& c : cases) {
        // Only the first 40 characters are traced, so the 5000-byte case stays readable.
        SCOPED_TRACE(c.file.substr(0, 40));
        SetUp();
        plugin.WriteSettings(c.file);
        UpdateServerPort();
        EXPECT_EQ(server_port, c.port);
    }
}

TEST_F(SettingsTest, ABadRpmKeepsThePreviousValue) {
    // "1e39" is beyond the largest float (about 3.4e38); it is refused like the non-numbers and
    // "inf".
    const std::string bad_values[] = {"fast", "", "530rpm", "inf", "1e39"};
    for (const std::string& value : bad_values) {
        SCOPED_TRACE(value);
        SetUp();
        r22_prop_design_rpm = 510.0f;
        plugin.WriteSettings("r22_prop_design_rpm=" + value + "\n");
        UpdateServerPort();
        EXPECT_EQ(r22_prop_design_rpm, 510.0f);
        // The raw value is logged first, then the kept value with one decimal, so 510 shows as
        // "510.0".
        EXPECT_THAT(
            xphost::LogTexts(),
            ElementsAre(HasSubstr("ini file path"), "TW: r22_prop_design_rpm: " + value + "\n",
                        "TW: r22_prop_design_rpm is not a number, keeping 510.0\n"));
    }
}

// Nothing is reset between reads: a key that is gone from the file keeps the value from the
// earlier read.
TEST_F(SettingsTest, AKeyRemovedFromTheFileKeepsItsLastValue) {
    plugin.WriteSettings("server_port=8080\n");
    UpdateServerPort();
    plugin.WriteSettings("r22_prop_design_rpm=265\n");
    UpdateServerPort();
    EXPECT_EQ(server_port, "8080");
    EXPECT_EQ(r22_prop_design_rpm, 265.0f);
}

// The secret is stored as written, but none of the logged text may contain it.
TEST_F(SettingsTest, TheSecretIsReadButNeverLogged) {
    plugin.WriteSettings("signature_secret=s3cr3t-value\n");
    UpdateServerPort();
    EXPECT_EQ(signature_secret, "s3cr3t-value");
    EXPECT_THAT(xphost::LogText(), Not(HasSubstr("s3cr3t-value")));
}

TEST_F(SettingsTest, ColonPathsBecomeVolumes) {
    // This reader needs only a ":" separator for HFS paths, and it logs the ini path unresolved,
    // as "server/../twxpl.ini".
    xphost::SetDirectorySeparator(":");
    EXPECT_EQ(getDirSeparator(), "/");
    EXPECT_EQ(carbonPathToPosixPath("Disk:sim:plugins:server"), "/Volumes/Disk/sim/plugins/server");
    xphost::SetPluginPath("Disk:sim:plugins:server:plugin.xpl");
    UpdateServerPort();
    EXPECT_THAT(xphost::LogTexts(),
                ElementsAre("TW: ini file path: /Volumes/Disk/sim/plugins/server/../twxpl.ini\n",
                            "TW: ini file could not be opened\n"));
    // EXPECT failures do not return, so the separator is always set back for later tests.
    xphost::SetDirectorySeparator("/");
}

TEST_F(SettingsTest, SlashPathsStayAsTheyAre) {
    xphost::SetDirectorySeparator("/");
    EXPECT_EQ(getDirSeparator(), "/");
    EXPECT_EQ(carbonPathToPosixPath("/sim/plugins/server"), "/sim/plugins/server");
    xphost::SetPluginPath("/sim/plugins/server/plugin.xpl");
    UpdateServerPort();
    EXPECT_THAT(xphost::LogTexts(),
                ElementsAre("TW: ini file path: /sim/plugins/server/../twxpl.ini\n",
                            "TW: ini file could not be opened\n"));
}

}  // namespace
