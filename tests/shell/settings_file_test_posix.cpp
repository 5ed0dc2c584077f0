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

// Only a missing file means the built-in settings: whatever else has the name, and a file that
// cannot be read, leaves the settings in use and says why. Opening a named pipe without a writer
// would wait for ever, on the simulator's main thread.
TEST_F(SettingsFileTest, WhatCannotBeReadAtTheFilesNameIsNamedAndNotRead) {
    const std::string ini = plugin.plugin_folder() + "/twxpl.ini";
    const struct {
        const char* what;
        void (*make)(const std::string& path);
        std::string problem;
    } cases[] = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "twxpl.ini is a folder, not a file"},
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "twxpl.ini is a named pipe (FIFO), not a file"},
        {"a link to a file not there",
         [](const std::string& path) { std::filesystem::create_symlink("gone.ini", path); },
         "twxpl.ini is a link to a file that is not there"},
        {"a link to itself",
         [](const std::string& path) { std::filesystem::create_symlink("twxpl.ini", path); },
         "twxpl.ini is there but cannot be read (Too many levels of symbolic links)"},
        {"a file without permission to read",
         [](const std::string& path) {
             std::ofstream(path) << "allowed_clients=127.0.0.2\n";
             std::filesystem::permissions(path, std::filesystem::perms::owner_write);
         },
         geteuid() == 0 ? "" : "twxpl.ini is there but cannot be read (Permission denied)"},
    };
    Settings current;
    current.server_port = "8080";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(ini);
        c.make(ini);
        if (c.problem.empty()) {
            continue;  // root reads any file
        }
        const SettingsReading read = UpdateServerPort(current);
        EXPECT_EQ(read.settings.server_port, "8080");
        ASSERT_TRUE(read.unreadable_file);
        EXPECT_EQ(read.unreadable_file->problem, c.problem);
        EXPECT_EQ(read.log, (std::vector<std::string>{"TW: ini file path: " + IniPath() + "\n"}));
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
