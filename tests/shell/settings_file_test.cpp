// Where the plugin looks for its settings file, what it does when the file is not there, and how
// it rewrites the file.
#include "shell/settings_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/host_paths.h"
#include "shell/settings_file_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// UpdateServerPort takes the settings to start from and returns a SettingsReading: the resulting
// settings plus its log lines, the path first, then one line per recognised key in file order.
// Here the "\r" of the CRLF line end does not reach the port, unlike UpdateServerPort() without
// arguments in settings_test.cpp, which keeps it.
TEST_F(SettingsFileTest, ReadsTheFileAboveThePluginFolder) {
    plugin.WriteSettings("server_port=8080\r\nr22_prop_design_rpm=510");
    const SettingsReading read = UpdateServerPort(defaults);
    EXPECT_EQ(read.settings.server_port, "8080");
    EXPECT_EQ(read.settings.r22_prop_design_rpm, 510.0f);
    EXPECT_THAT(read.log, ElementsAre("TW: ini file path: " + IniPath() + "\n",
                                      "TW: server port: 8080\n", "TW: r22_prop_design_rpm: 510\n"));
    // Reading writes nothing to the host log itself; the lines exist only in read.log, for the
    // caller to print.
    EXPECT_THAT(xphost::LogTexts(), IsEmpty()) << "told by the start that uses them";
}

TEST_F(SettingsFileTest, WithoutAFileTheSettingsInUseStay) {
    plugin.RemoveSettings();
    Settings current;
    current.server_port = "8080";
    // With no file, the result is the settings passed in and not built-in defaults: current's 8080
    // survives, and the log gains one line after the path.
    const SettingsReading read = UpdateServerPort(current);
    EXPECT_EQ(read.settings.server_port, "8080");
    EXPECT_THAT(read.log, ElementsAre("TW: ini file path: " + IniPath() + "\n",
                                      "TW: ini file could not be opened\n"));
}

// A long allow-list is read whole; a file longer than the limit is not read at all, so that no
// line is ever cut.
TEST_F(SettingsFileTest, ALongAllowListIsReadAndALongerFileNotAtAll) {
    std::string allow_list = "allowed_clients=";
    for (int i = 0; i < 40000; ++i) {
        allow_list += "10." + std::to_string(i / 256) + "." + std::to_string(i % 256) + ".1, ";
    }
    allow_list += "192.168.1.0/24\n";
    plugin.WriteSettings("server_port=8080\n" + allow_list);
    // 40000 comma-separated entries plus the final one without a comma give 40001, and the CIDR
    // entry is kept as written.
    const SettingsReading long_list = UpdateServerPort(defaults);
    EXPECT_FALSE(long_list.unreadable_file);
    EXPECT_EQ(long_list.settings.allowed_clients.size(), 40001u);
    EXPECT_EQ(long_list.settings.allowed_clients.back(), "192.168.1.0/24");

    Settings current;
    current.server_port = "8080";
    // 1024 * 1024 '#' bytes alone reach the limit, so the whole file is rejected. Even
    // server_port=9090 at its start is not applied: current's 8080 stays, allowed_clients stays
    // empty, and the problem goes into unreadable_file rather than the log.
    plugin.WriteSettings("server_port=9090\nallowed_clients=10.0.0.1/32\n" +
                         std::string(1024 * 1024, '#') + "\n");
    const SettingsReading too_long = UpdateServerPort(current);
    ASSERT_TRUE(too_long.unreadable_file);
    EXPECT_EQ(too_long.unreadable_file->problem, "twxpl.ini is longer than 1 MB");
    EXPECT_EQ(too_long.settings.server_port, "8080");
    EXPECT_TRUE(too_long.settings.allowed_clients.empty());
    EXPECT_THAT(too_long.log, ElementsAre("TW: ini file path: " + IniPath() + "\n"));
}

TEST_F(SettingsFileTest, SavingOneSettingKeepsEveryOtherByteOfTheFile) {
    // Comments, spaces around "=", CRLF line ends and the blank line must all survive; only the
    // value after "autostart=" may change.
    const std::string before =
        "# my settings\r\nserver_port = 8080\r\nautostart=0\r\n\r\n; end\r\n";
    plugin.WriteSettings(before);
    EXPECT_EQ(SaveSetting("autostart", "1"), Saving::Saved);
    EXPECT_EQ(FileText(plugin.plugin_folder() + "/twxpl.ini"),
              "# my settings\r\nserver_port = 8080\r\nautostart=1\r\n\r\n; end\r\n");
    EXPECT_THAT(xphost::LogTexts(), ElementsAre("TW: autostart=1 saved in " + IniPath() + "\n"));
    // The rewrite passes through twxpl.ini.new, as the next test shows, and must not leave that
    // name behind once it has saved.
    EXPECT_FALSE(std::filesystem::exists(plugin.plugin_folder() + "/twxpl.ini.new"));
}

TEST_F(SettingsFileTest, SavingWithoutAFileCreatesOneWithJustThatSetting) {
    plugin.RemoveSettings();
    EXPECT_EQ(SaveSetting("autostart", "1"), Saving::Saved);
    // With no file, the new one holds only the saved line, ended by a plain LF.
    EXPECT_EQ(FileText(plugin.plugin_folder() + "/twxpl.ini"), "autostart=1\n");
}

TEST_F(SettingsFileTest, AFailedSaveIsLoggedAndLeavesTheFileWhole) {
    const std::string before = "server_port=8080\nautostart=0\n";
    plugin.WriteSettings(before);
    // Nothing can be written where the new file goes.
    std::filesystem::create_directory(plugin.plugin_folder() + "/twxpl.ini.new");
    EXPECT_EQ(SaveSetting("autostart", "1"), Saving::Failed);
    EXPECT_EQ(FileText(plugin.plugin_folder() + "/twxpl.ini"), before);
    ASSERT_EQ(xphost::LogTexts().size(), 1u);
    // The middle of the message is the system's reason, which varies, so only the start and end
    // are checked.
    EXPECT_THAT(xphost::LogTexts()[0],
                StartsWith("TW: could not save autostart=1 in " + IniPath() + " ("));
    EXPECT_THAT(xphost::LogTexts()[0], EndsWith("); the file is as it was\n"));
}

TEST_F(SettingsFileTest, AFileTooLongToReadWholeIsNotRewritten) {
    const std::string before = "autostart=0\n" + std::string(1024 * 1024, '#') + "\n";
    plugin.WriteSettings(before);
    // Only part of an over-long file is ever read, so rewriting it would drop the rest; the save
    // answers Failed and leaves every byte.
    EXPECT_EQ(SaveSetting("autostart", "1"), Saving::Failed);
    EXPECT_EQ(FileText(plugin.plugin_folder() + "/twxpl.ini"), before);
}

TEST_F(SettingsFileTest, AReadOnlyFileIsNotRewritten) {
    const std::string ini = plugin.plugin_folder() + "/twxpl.ini";
    const std::string before = "server_port=8080\nautostart=0\n";
    plugin.WriteSettings(before);
    // Removing every write bit makes SaveSetting answer ReadOnly before it writes anything, and
    // the log tells the user the exact line to add by hand.
    std::filesystem::permissions(ini,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(SaveSetting("autostart", "1"), Saving::ReadOnly);
    EXPECT_EQ(FileText(ini), before);
    EXPECT_THAT(xphost::LogTexts(),
                ElementsAre("TW: could not save autostart=1 in " + IniPath() +
                            " (the file is read-only); the file is as it was: make it writable, "
                            "or write autostart=1 in it yourself\n"));
    ExpectNoNewFileIn(plugin.plugin_folder());
    // Giving the owner write permission back lets the file be rewritten or removed by the tests
    // that follow.
    std::filesystem::permissions(ini, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

// Notepad's "Unicode" is UTF-16 with a byte-order mark; other programs leave the mark out.
std::string Utf16Bytes(const std::u16string& text, bool big_endian, bool mark = true) {
    std::string bytes;
    // For each 16-bit unit, high = unit >> 8 and low = unit & 0xFF, and big-endian puts high
    // first. 'A' (0x0041) becomes 00 41 big-endian and 41 00 little-endian, and the mark U+FEFF
    // becomes FE FF or FF FE.
    for (const char16_t unit : (mark ? u"\uFEFF" : u"") + text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

TEST_F(SettingsFileTest, AUtf16FileIsReadAsItsTextAndRewrittenInUtf16) {
    // A comment in Japanese, a plane outside the basic plane (a surrogate pair) and a lone
    // surrogate, which Notepad keeps as it is.
    const std::u16string comment =
        u"# J\u00FCrgens Einstellungen \u8A2D\u5B9A \U0001F6E9 \xD800\r\n";
    // When the key is missing, the added line follows the file's own CRLF line ends.
    const struct {
        const char* name;
        std::u16string before;
        std::u16string after;
    } cases[] = {
        {"a line to change", comment + u"server_port=8080\r\nautostart=0\r\n",
         comment + u"server_port=8080\r\nautostart=1\r\n"},
        {"a line to add", comment + u"server_port=8080\r\n",
         comment + u"server_port=8080\r\nautostart=1\r\n"},
    };
    const std::string ini = plugin.plugin_folder() + "/twxpl.ini";
    for (const auto& c : cases) {
        // 2 cases x 2 byte orders x with and without a mark give eight runs. The save must keep
        // the byte order and whether the mark was there.
        for (const bool big_endian : {false, true}) {
            for (const bool mark : {true, false}) {
                SCOPED_TRACE(std::string(c.name) +
                             (big_endian ? ", big-endian" : ", little-endian") +
                             (mark ? "" : ", without a byte-order mark"));
                plugin.WriteSettings(Utf16Bytes(c.before, big_endian, mark));
                // Reading first confirms that the port is found through the UTF-16 decoding,
                // before the save is checked.
                EXPECT_EQ(UpdateServerPort(defaults).settings.server_port, "8080");
                EXPECT_EQ(SaveSetting("autostart", "1"), Saving::Saved);
                EXPECT_EQ(FileText(ini), Utf16Bytes(c.after, big_endian, mark));
            }
        }
    }
}

// UTF-8 text never holds a zero byte; UTF-16 text without a byte-order mark holds one in every
// other place, where its mostly ASCII characters have their high bytes. Anything else with zero
// bytes is no text the plugin reads, and none of it is used.
TEST_F(SettingsFileTest, ZeroBytesAreTakenForUtf16WithoutByteOrderMarkOrNamed) {
    const std::string utf16 = "TW: twxpl.ini is UTF-16 without a byte-order mark: read as such\n";
    std::string utf32;
    // Each ASCII character followed by three zero bytes is UTF-32 little-endian: 's' becomes 73 00
    // 00 00.
    for (const char c : std::string("server_port=8080\n")) {
        utf32 += std::string(1, c) + std::string(3, '\0');
    }
    const struct {
        const char* what;
        std::string bytes;
        std::string port;
        // An empty list also marks a case whose file must be refused (see the check of
        // unreadable_file below).
        std::vector<std::string> log;  // after the path; none when the file cannot be read
    } cases[] = {
        {"little-endian",
         Utf16Bytes(u"server_port=8080\r\n", false, false),
         "8080",
         {utf16, "TW: server port: 8080\n"}},
        {"big-endian",
         Utf16Bytes(u"server_port=8080\r\n", true, false),
         "8080",
         {"TW: twxpl.ini is UTF-16 big-endian without a byte-order mark: read as such\n",
          "TW: server port: 8080\n"}},
        {"a comment in Chinese, some characters with a zero low byte",
         Utf16Bytes(u"# \u4E00\u4E03\u4E09\u5341\u767E\u5343\u4E07\r\nserver_port=8080\r\n", false,
                    false),
         "8080",
         {utf16, "TW: server port: 8080\n"}},
        {"a line that is not key=value is still named by its number",
         Utf16Bytes(u"[general]\r\nserver_port=8080\r\n", false, false),
         "8080",
         {utf16, "TW: twxpl.ini line 1 is not key=value, ignored\n", "TW: server port: 8080\n"}},
        {"UTF-32 without a byte-order mark", utf32, "1234", {}},
        {"UTF-32 with its byte-order mark, which starts as UTF-16's",
         std::string("\xFF\xFE\0\0", 4) + utf32,
         "1234",
         {}},
        {"UTF-8 with a zero byte at its end",
         std::string("allowed_clients=127.0.0.2\nread_only=1\n\0", 39),
         "1234",
         {}},
    };
    // The Chinese case writes U+4E00 as 00 4E in little-endian, so one zero falls on an even
    // offset among ASCII zeros on odd ones. The UTF-32 mark FF FE 00 00 starts like UTF-16's FF
    // FE, so two bytes cannot tell them apart. The UTF-8 literal needs its length, 39, to keep the
    // final zero byte that a plain C string would drop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plugin.WriteSettings(c.bytes);
        const SettingsReading read = UpdateServerPort(defaults);
        // The refused cases expect 1234, the port in the settings passed in, because nothing of
        // the file is used.
        EXPECT_EQ(read.settings.server_port, c.port);
        EXPECT_EQ(read.unreadable_file.has_value(), c.log.empty());
        if (read.unreadable_file) {
            EXPECT_EQ(read.unreadable_file->problem,
                      "twxpl.ini holds zero bytes but is not UTF-16 text (UTF-32, perhaps, or no "
                      "text at all)");
            EXPECT_EQ(read.unreadable_file->advice,
                      "save it as UTF-8, in Notepad with Save As and the encoding UTF-8");
        }
        // The first line is the path, which is left out of the comparison; the ASSERT keeps
        // begin() + 1 within the vector.
        ASSERT_FALSE(read.log.empty());
        EXPECT_EQ(std::vector<std::string>(read.log.begin() + 1, read.log.end()), c.log);
    }
    plugin.WriteSettings(utf32);
    EXPECT_EQ(SaveSetting("autostart", "1"), Saving::Failed);
    EXPECT_EQ(FileText(plugin.plugin_folder() + "/twxpl.ini"), utf32) << "not text: not rewritten";
}

TEST_F(SettingsFileTest, AUtf16FileWithAByteLeftOverIsNeitherReadNorRewritten) {
    // The mark (2 bytes) and 18 units (36 bytes) make 38 bytes; the extra "x" makes 39, which is
    // no whole number of units.
    const std::string before = Utf16Bytes(u"server_port=8080\r\n", false) + "x";
    plugin.WriteSettings(before);
    const SettingsReading read = UpdateServerPort(defaults);
    EXPECT_EQ(read.settings.server_port, "1234");
    ASSERT_TRUE(read.unreadable_file);
    EXPECT_EQ(read.unreadable_file->problem,
              "twxpl.ini is UTF-16 with a byte left over at its end");
    // Clearing the log leaves only the save's message to check.
    xphost::ClearLog();
    EXPECT_EQ(SaveSetting("autostart", "1"), Saving::Failed);
    EXPECT_EQ(FileText(plugin.plugin_folder() + "/twxpl.ini"), before);
    EXPECT_THAT(xphost::LogTexts(),
                ElementsAre("TW: could not save autostart=1 in " + IniPath() +
                            " (twxpl.ini is UTF-16 with a byte left over at its end); the file "
                            "is as it was\n"));
}

// X-Plane 9 on macOS gives HFS paths only.
TEST_F(SettingsFileTest, ColonPathsBecomeVolumes) {
    // With the macOS path system and no native paths, the first HFS component becomes a folder
    // under /Volumes and each colon becomes a slash.
    xphost::SetPathSystem(xphost::PathSystem::MacOS);
    xphost::SetNativePathsFeature(false);
    EXPECT_EQ(getDirSeparator(), "/");
    EXPECT_EQ(carbonPathToPosixPath("Disk:sim:plugins:server"), "/Volumes/Disk/sim/plugins/server");
    xphost::SetPluginPath("/Volumes/Disk/sim/plugins/server/plugin.xpl");
    // The file is in the parent of the plugin's folder, and the logged path is already resolved,
    // with no "server/.." part.
    EXPECT_THAT(UpdateServerPort(defaults).log,
                ElementsAre("TW: ini file path: /Volumes/Disk/sim/plugins/twxpl.ini\n",
                            "TW: ini file could not be opened\n"));
}

TEST_F(SettingsFileTest, SlashPathsStayAsTheyAre) {
    xphost::SetPathSystem(xphost::PathSystem::Linux);
    EXPECT_EQ(getDirSeparator(), "/");
    // A path that already uses slashes passes through unchanged.
    EXPECT_EQ(carbonPathToPosixPath("/sim/plugins/server"), "/sim/plugins/server");
    xphost::SetPluginPath("/sim/plugins/server/plugin.xpl");
    EXPECT_THAT(UpdateServerPort(defaults).log,
                ElementsAre("TW: ini file path: /sim/plugins/twxpl.ini\n",
                            "TW: ini file could not be opened\n"));
}

}  // namespace
