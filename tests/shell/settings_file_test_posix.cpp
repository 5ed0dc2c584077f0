// What POSIX systems may have at the settings file's name, and the rewrite of the file with what
// they keep of it: its permissions, its owner, and the symbolic link in its place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/settings_file.h"
#include "shell/settings_file_fixture.h"

namespace {

// Opening a named pipe without a writer would wait for ever, on the simulator's main thread.
TEST_F(SettingsFileTest, WhatIsNoRegularFileIsNamedAndNotRead) {
    const std::string ini = plugin.plugin_folder() + "/twxpl.ini";
    const struct {
        const char* kind;
        void (*make)(const std::string& path);
    } cases[] = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a named pipe (FIFO)",
         [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    };
    Settings current;
    current.server_port = "8080";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::filesystem::remove_all(ini);
        c.make(ini);
        const SettingsReading read = UpdateServerPort(current);
        EXPECT_EQ(read.settings.server_port, "8080");
        EXPECT_EQ(read.log, (std::vector<std::string>{"TW: ini file path: " + IniPath() + "\n",
                                                      std::string("TW: twxpl.ini is ") + c.kind +
                                                          ", not a regular file: not read\n"}));
    }
    std::filesystem::remove_all(ini);
}

TEST_F(SettingsFileTest, TheRewriteKeepsTheFilesPermissions) {
    using std::filesystem::perms;
    const std::string ini = plugin.plugin_folder() + "/twxpl.ini";
    for (const perms mode : {perms::owner_read | perms::owner_write,
                             perms::owner_read | perms::owner_write | perms::group_read,
                             perms::owner_read | perms::owner_write | perms::group_read |
                                 perms::group_write | perms::others_read,
                             perms::owner_write | perms::group_read}) {
        SCOPED_TRACE(static_cast<int>(mode));
        plugin.WriteSettings("server_port=8080\n");
        std::filesystem::permissions(ini, mode);
        EXPECT_EQ(SaveSetting("autostart", "1"), Saving::Saved);
        EXPECT_EQ(std::filesystem::status(ini).permissions(), mode);
    }
}

// Only root may give a file to another user; any user may keep its group where it belongs to it.
TEST_F(SettingsFileTest, TheRewriteKeepsTheFilesOwner) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give the file another owner to keep";
    }
    const std::string ini = plugin.plugin_folder() + "/twxpl.ini";
    const uid_t nobody = 65534;
    const gid_t nogroup = 65534;
    ASSERT_EQ(chown(ini.c_str(), nobody, nogroup), 0);
    EXPECT_EQ(SaveSetting("autostart", "1"), Saving::Saved);
    struct stat status;
    ASSERT_EQ(stat(ini.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, nobody);
    EXPECT_EQ(status.st_gid, nogroup);
}

TEST_F(SettingsFileTest, TheRewriteGoesThroughASymbolicLinkToTheRealFile) {
    namespace fs = std::filesystem;
    const fs::path folder = plugin.plugin_folder();
    const fs::path ini = folder / "twxpl.ini";
    const fs::path kept = folder.parent_path() / "kept";
    const struct {
        const char* name;
        fs::path link;    // what twxpl.ini names
        fs::path second;  // a link that link names, if any: "" for none
        fs::path real;    // the file the links lead to
        bool real_exists;
    } cases[] = {
        {"relative", "../kept/twxpl.ini", "", kept / "twxpl.ini", true},
        {"absolute", kept / "twxpl.ini", "", kept / "twxpl.ini", true},
        {"link to a link", "../kept/link.ini", "twxpl.ini", kept / "twxpl.ini", true},
        {"to a file not there yet", "../kept/new.ini", "", kept / "new.ini", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(kept);
        fs::create_directories(kept);
        fs::remove(ini);
        if (c.real_exists) {
            std::ofstream(c.real) << "server_port=8080\nautostart=0\n";
        }
        fs::create_symlink(c.link, ini);
        if (!c.second.empty()) {
            fs::create_symlink(c.second, kept / c.link.filename());
        }
        EXPECT_EQ(SaveSetting("autostart", "1"), Saving::Saved);
        EXPECT_TRUE(fs::is_symlink(ini));
        EXPECT_EQ(fs::read_symlink(ini), c.link);
        EXPECT_EQ(FileText(c.real),
                  c.real_exists ? "server_port=8080\nautostart=1\n" : "autostart=1\n");
        ExpectNoNewFileIn(folder);
        ExpectNoNewFileIn(kept);
    }
    fs::remove(ini);
    fs::remove_all(kept);
}

}  // namespace
