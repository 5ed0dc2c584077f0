// "Start with X-Plane" saved into twxpl.ini as pilots keep the file: behind a symbolic link, read-
// only, saved by Notepad as "Unicode", readable by its owner only. Under Wine too, where Wine
// shows it: a Linux symbolic link is a file to a Windows program, and Wine keeps no POSIX
// permissions for it. And the file, or the name the new file is written under, taken by what the
// plugin did not make: a named pipe never holds the simulator (where twxpl-sim runs on Linux:
// Windows has none in its folders), and no other file is written through a hard link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "plugin_folder.h"
#include "raw_http.h"
#include "sim_process.h"
#include "sim_under_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Notepad's "Unicode": UTF-16 with a byte-order mark; the text here is ASCII.
std::string Utf16(const std::string& ascii, bool big_endian) {
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii) {
        bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return bytes;
}

struct RewriteCase {
    const char* name;
    // Lays out twxpl.ini (`ini`; `kept` is a folder beside "plugins") with `text`; returns the
    // file the plugin's rewrite is to reach.
    std::function<fs::path(const fs::path& ini, const fs::path& kept, const std::string& text)>
        lay_out;
    std::function<std::string(const std::string& text)> encode;
    bool saved;
};

std::ostream& operator<<(std::ostream& out, const RewriteCase& rewrite) {
    return out << rewrite.name;
}

fs::path PlainFile(const fs::path& ini, const fs::path&, const std::string& text) {
    WriteFile(ini, text);
    return ini;
}

std::string AsIs(const std::string& text) {
    return text;
}

class SettingsRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(SettingsRewrite, StartWithXPlaneIsSavedWhereAndAsThePilotKeepsTheFile) {
    PluginFolder folder;
    const fs::path ini = fs::path(folder.PluginFile()).parent_path().parent_path() / "twxpl.ini";
    const fs::path kept = ini.parent_path().parent_path().parent_path() / "kept";
    fs::create_directories(kept);
    fs::remove(ini);
    const std::string port_line = "server_port=0\r\n";
    const std::string before = "# mine\r\n" + port_line;
    const fs::path real = GetParam().lay_out(ini, kept, GetParam().encode(before));

    SimProcess sim({"--plugin", folder.PluginFile(), "--still"});
    ASSERT_TRUE(sim.WaitForLine("sim: running at", 10s)) << sim.Transcript();
    sim.Send("choose Start with X-Plane");
    sim.Send("menu");
    ASSERT_TRUE(sim.WaitForLine("sim: menu item: Start with X-Plane", 10s)) << sim.Transcript();
    const bool saved = GetParam().saved;
    EXPECT_EQ(sim.WaitForLine("TW: Server started", saved ? 10s : 0s).has_value(), saved)
        << sim.Transcript();
    EXPECT_EQ(sim.WaitForLine("sim: menu item: Start with X-Plane [checked]", 0s).has_value(),
              saved)
        << sim.Transcript();
    EXPECT_EQ(ReadFile(real), GetParam().encode(saved ? before + "autostart=1\r\n" : before));
    EXPECT_EQ(fs::is_symlink(ini), real != ini) << "a link in the file's place stays";
    if (saved) {
        EXPECT_EQ(testhttp::Get(sim.Port(), "/?TESTCONN()").status, 200);
    } else {
        EXPECT_TRUE(sim.WaitForLine("(the file is read-only); the file is as it was", 0s))
            << sim.Transcript();
    }
    sim.Send("quit");
    EXPECT_EQ(sim.WaitForExit(10s), 0) << sim.Transcript();
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRewrite,
    ::testing::Values(
        RewriteCase{"PlainFile", PlainFile, AsIs, true},
        RewriteCase{"SymbolicLink",
                    [](const fs::path& ini, const fs::path& kept, const std::string& text) {
                        WriteFile(kept / "twxpl.ini", text);
                        fs::create_symlink("../../kept/twxpl.ini", ini);
                        return kept / "twxpl.ini";
                    },
                    AsIs, true},
        RewriteCase{"ReadOnly",
                    [](const fs::path& ini, const fs::path& kept, const std::string& text) {
                        PlainFile(ini, kept, text);
                        fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read);
                        return ini;
                    },
                    AsIs, false},
        RewriteCase{"Utf16LittleEndian", PlainFile,
                    [](const std::string& text) { return Utf16(text, false); }, true},
        RewriteCase{"Utf16BigEndian", PlainFile,
                    [](const std::string& text) { return Utf16(text, true); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the owner may read a file that holds the secret; the rewrite keeps it so.
TEST(SettingsRewritePermissions, AFileOnlyItsOwnerMayReadStaysSo) {
    if (SimRunsOnWindows()) {
        GTEST_SKIP() << "Wine keeps no POSIX permissions for a Windows program's file";
    }
    PluginFolder folder;
    const fs::path ini = fs::path(folder.PluginFile()).parent_path().parent_path() / "twxpl.ini";
    fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write);
    SimProcess sim({"--plugin", folder.PluginFile(), "--still"});
    ASSERT_TRUE(sim.WaitForLine("sim: running at", 10s)) << sim.Transcript();
    sim.Send("choose Start with X-Plane");
    ASSERT_TRUE(sim.WaitForLine("TW: Server started", 10s)) << sim.Transcript();
    sim.Send("quit");
    EXPECT_EQ(sim.WaitForExit(10s), 0) << sim.Transcript();
    EXPECT_EQ(fs::status(ini).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

class SettingsFileKinds : public ::testing::Test {
  protected:
    void SetUp() override {
        ini_ = fs::path(folder_.PluginFile()).parent_path().parent_path() / "twxpl.ini";
        written_ = ini_.string() + ".new";
    }

    // twxpl-sim with the plugin enabled, then "Start with X-Plane" chosen: the settings are read
    // at the enable (for the check mark, without a word in the log) and saved by the choice.
    void ChooseStartWithXPlane() {
        sim_ = std::make_unique<SimProcess>(
            std::vector<std::string>{"--plugin", folder_.PluginFile(), "--still"});
        ASSERT_TRUE(sim_->WaitForLine("sim: running at", 10s)) << sim_->Transcript();
        sim_->Send("choose Start with X-Plane");
        ASSERT_TRUE(sim_->WaitForLine("sim: Start with X-Plane took", 10s)) << sim_->Transcript();
    }

    void Quit() {
        sim_->Send("quit");
        EXPECT_EQ(sim_->WaitForExit(10s), 0) << sim_->Transcript();
    }

    PluginFolder folder_;
    fs::path ini_;
    std::string written_;
    std::unique_ptr<SimProcess> sim_;
};

TEST_F(SettingsFileKinds, ANamedPipeAsTheSettingsFileIsNamedAndNeitherReadNorWritten) {
    if (SimRunsOnWindows()) {
        GTEST_SKIP() << "Windows has no named pipes in its folders";
    }
    fs::remove(ini_);
    ASSERT_EQ(mkfifo(ini_.c_str(), 0600), 0);
    ChooseStartWithXPlane();
    EXPECT_TRUE(
        sim_->WaitForLine("(twxpl.ini is a named pipe (FIFO), not a file); the file is as it "
                          "was",
                          0s))
        << sim_->Transcript();
    EXPECT_FALSE(sim_->WaitForLine("TW: Starting server", 0s)) << "not saved, so not started";
    Quit();
    EXPECT_TRUE(fs::is_fifo(ini_));
}

TEST_F(SettingsFileKinds, WhateverHasTheNewFilesNameIsRemovedNotWrittenThrough) {
    const fs::path other = fs::path(written_).parent_path().parent_path() / "other.txt";
    const struct {
        const char* what;
        bool pipe;
    } cases[] = {{"a hard link to another file", false}, {"a named pipe", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pipe && SimRunsOnWindows()) {
            continue;
        }
        WriteFile(ini_, "server_port=0\n");
        WriteFile(other, "not the settings\n");
        fs::remove(written_);
        if (c.pipe) {
            ASSERT_EQ(mkfifo(written_.c_str(), 0600), 0);
        } else {
            fs::create_hard_link(other, written_);
        }
        ChooseStartWithXPlane();
        EXPECT_TRUE(sim_->WaitForLine("TW: Server started", 10s)) << sim_->Transcript();
        Quit();
        EXPECT_EQ(ReadFile(ini_), "server_port=0\nautostart=1\n");
        EXPECT_EQ(ReadFile(other), "not the settings\n");
        EXPECT_FALSE(fs::exists(fs::symlink_status(written_)));
    }
}

}  // namespace
}  // namespace e2e
