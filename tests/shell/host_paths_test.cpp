// The paths X-Plane gives the plugin, in each form, made into paths its file functions open; and
// the settings file found in folders named in any language.
#include "shell/host_paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "XPLMPlugin.h"
#include "shell/settings_file.h"
#include "temporary_folder.h"
#include "xplm/host_control.h"

namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// Enabled directly in NativePathsStayAsTheyAre; everywhere else it goes through UseNativePaths.
constexpr char kNativePaths[] = "XPLM_USE_NATIVE_PATHS";

// Used to tell which folder names are lost on legacy paths: only Windows uses a code page for
// them.
bool OnWindows() {
    return std::filesystem::path::preferred_separator == '\\';
}

TEST(HostPaths, ThePluginAsksForNativePathsWhereXPlaneHasThem) {
    for (const bool has_feature : {true, false}) {
        SCOPED_TRACE(has_feature ? "X-Plane 12" : "X-Plane 9");
        // The host is reset on each pass, so the feature flag of the previous pass cannot be left
        // enabled.
        xphost::Reset();
        xphost::SetNativePathsFeature(has_feature);
        UseNativePaths();
        EXPECT_EQ(xphost::NativePathsEnabled(), has_feature);
        // An empty list means UseNativePaths never enabled the feature on a host that lacks it.
        EXPECT_EQ(xphost::Mismatches(), std::vector<std::string>{}) << "asked what it lacks";
    }
    xphost::Reset();
}

// The HFS paths of X-Plane 9 on macOS, in MacRoman.
TEST(HostPaths, HfsPathsBecomeThePosixPathsTheyName) {
    const struct {
        const char* hfs;
        const char* posix;
    } cases[] = {
        {"Macintosh HD:Users:pilot:X-Plane 9", "/Volumes/Macintosh HD/Users/pilot/X-Plane 9"},
        {"Macintosh HD:Users:J\x9Frgen:Flugsimulator \x86",
         "/Volumes/Macintosh HD/Users/Jürgen/Flugsimulator Ü"},
        {"Games:X-Plane 9:Resources", "/Volumes/Games/X-Plane 9/Resources"},
        {"Macintosh HD:sim/ 9:plugins", "/Volumes/Macintosh HD/sim: 9/plugins"},
        {"Disk:\xA4 \xA7 \xC6 \xDB \xF0 \xFF", "/Volumes/Disk/§ ß ∆ € \uF8FF ˇ"},
        {"Disk:", "/Volumes/Disk/"},
    };
    xphost::Reset();
    // MacOS without native paths enabled is the case that gives HFS paths.
    xphost::SetPathSystem(xphost::PathSystem::MacOS);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hfs);
        // The separator is "/" even here, because the plugin works on the converted POSIX paths.
        EXPECT_EQ(getDirSeparator(), "/");
        // The volume goes under /Volumes, each ":" becomes "/", and a "/" inside a name becomes
        // ":"; "Disk:" keeps its trailing slash.
        EXPECT_EQ(carbonPathToPosixPath(c.hfs), c.posix);
    }
    xphost::Reset();
}

TEST(HostPaths, NativePathsStayAsTheyAre) {
    for (const xphost::PathSystem system :
         {xphost::PathSystem::Linux, xphost::PathSystem::Windows, xphost::PathSystem::MacOS}) {
        xphost::Reset();
        xphost::SetPathSystem(system);
        // With native paths enabled, every system leaves paths as given, colons and non-Latin
        // letters included.
        XPLMEnableFeature(kNativePaths, 1);
        EXPECT_EQ(getDirSeparator(), "/");
        EXPECT_EQ(carbonPathToPosixPath("C:/Users/太郎/X-Plane 12"), "C:/Users/太郎/X-Plane 12");
        EXPECT_EQ(carbonPathToPosixPath("/Users/Jürgen:1/X-Plane 12"),
                  "/Users/Jürgen:1/X-Plane 12");
    }
    xphost::Reset();
}

// The settings file's path as the pilot finds the file: without "64/..".
TEST(HostPaths, TheFileInTheFolderAboveIsNamedWithoutDotDot) {
    const struct {
        const char* folder;
        const char* separator;
        const char* path;
    } cases[] = {
        {"/x/Tarnwing/64", "/", "/x/Tarnwing/twxpl.ini"},
        {"C:/X-Plane 12/Resources/plugins/Tarnwing/64", "/",
         "C:/X-Plane 12/Resources/plugins/Tarnwing/twxpl.ini"},
        {"C:\\X-Plane 9\\plugins\\Tarnwing\\64", "\\",
         "C:\\X-Plane 9\\plugins\\Tarnwing\\twxpl.ini"},
        {"/64", "/", "/twxpl.ini"},
        // No folder above in the text: ".." stands for it.
        {"64", "/", "64/../twxpl.ini"},
        {"/x/Tarnwing/..", "/", "/x/Tarnwing/../../twxpl.ini"},
        {"/x/.", "/", "/x/./../twxpl.ini"},
    };
    for (const auto& c : cases) {
        // The last component is dropped when the text has one to drop: "/64" gives "/twxpl.ini".
        // When it is ".", "..", or the only component, "../" is appended instead, as in
        // "/x/Tarnwing/.." giving "/x/Tarnwing/../../twxpl.ini".
        EXPECT_EQ(FileInFolderAbove(c.folder, c.separator, "twxpl.ini"), c.path) << c.folder;
    }
}

// X-Plane in a folder named with non-Latin letters, and with accents; the plugin with native paths
// (X-Plane 10 and later) and without (X-Plane 9, legacy paths).
class NonAsciiFolder : public ::testing::TestWithParam<bool> {
  protected:
    // True stands for X-Plane 10 and later, which offer native paths.
    bool native_paths_available() const { return GetParam(); }
};

TEST_P(NonAsciiFolder, SettingsAreFoundReadAndSaved) {
    const struct {
        const char* folder;
        bool in_western_code_page;  // whether legacy paths of a Western Windows hold it
    } cases[] = {
        {"Flugsimulator Ü", true},
        {"Simulateur élève àéîõü", true},
        {"フライトシミュレーター", false},
        {"Авиасимулятор", false},
    };
    const std::filesystem::path root = MakeTemporaryFolder("twxpl-names");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // u8path reads the literal as UTF-8 on every platform, including Windows.
        const std::filesystem::path tarnwing = root / std::filesystem::u8path(c.folder) /
                                               "X-Plane 12" / "Resources" / "plugins" / "Tarnwing";
        // The plugin binary lives in "64", one folder below the settings file.
        std::filesystem::create_directories(tarnwing / "64");
        std::ofstream(tarnwing / "twxpl.ini") << "server_port=8086\n";
        xphost::Reset();
        xphost::SetNativePathsFeature(native_paths_available());
        // make_preferred gives backslashes on Windows, the form X-Plane hands over there.
        xphost::SetPluginPath((tarnwing / "64" / "lin.xpl").make_preferred().u8string());
        UseNativePaths();

        // Default settings are read, so the port stays at its default of "1234" unless the file is
        // found.
        const SettingsReading read = UpdateServerPort(Settings{});
        // Only on Windows, with legacy paths, a folder outside the Western code page cannot be
        // named: the file is neither found nor saved and stays unchanged.
        const bool lost = OnWindows() && !native_paths_available() && !c.in_western_code_page;
        EXPECT_EQ(read.settings.server_port, lost ? "1234" : "8086");
        EXPECT_EQ(SaveSetting("autostart", "1"), lost ? Saving::Failed : Saving::Saved);
        std::ifstream file(tarnwing / "twxpl.ini");
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        EXPECT_EQ(text, lost ? "server_port=8086\n" : "server_port=8086\nautostart=1\n");
        if (!lost) {
            // The logged path keeps the folder's own letters and names the file without "64/..".
            EXPECT_THAT(read.log.front(),
                        AllOf(HasSubstr(c.folder),
                              EndsWith("Tarnwing" + getDirSeparator() + "twxpl.ini\n")));
        }
    }
    // Removed after all cases, since every case writes its own folder under the root.
    std::filesystem::remove_all(root);
    xphost::Reset();
}

INSTANTIATE_TEST_SUITE_P(XPlaneVersions, NonAsciiFolder, ::testing::Bool(), [](const auto& info) {
    // Names the two instances after the paths they test.
    return std::string(info.param ? "NativePaths" : "LegacyPathsOnly");
});

}  // namespace
