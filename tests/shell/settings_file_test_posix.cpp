// The rewrite of the settings file and what POSIX systems keep of a file: its permissions, its
// owner, and the symbolic link in its place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/settings_file.h"
#include "shell/settings_file_fixture.h"

namespace {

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
        EXPECT_TRUE(SaveSetting("autostart", "1"));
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
    EXPECT_TRUE(SaveSetting("autostart", "1"));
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
        EXPECT_TRUE(SaveSetting("autostart", "1"));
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
