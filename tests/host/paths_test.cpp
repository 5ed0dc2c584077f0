// The paths the stand-in hands the plugin, in each form X-Plane has on each system, and the
// feature that chooses the form.
#include <string>
#include <vector>

#include "XPLMPlugin.h"
#include "XPLMUtilities.h"
#include "fresh_host.h"

namespace {

using Texts = std::vector<std::string>;
using xphost::PathSystem;

constexpr char kNativePaths[] = "XPLM_USE_NATIVE_PATHS";

class Paths : public FreshHost {
  protected:
    std::string PluginFilePath() {
        char path[256];
        XPLMGetPluginInfo(XPLMGetMyID(), nullptr, path, nullptr, nullptr);
        return path;
    }
};

TEST_F(Paths, EveryFeatureIsOffUntilThePluginEnablesIt) {
    for (const char* feature :
         {"XPLM_WANTS_REFLECTIONS", kNativePaths, "XPLM_USE_NATIVE_WIDGET_WINDOWS",
          "XPLM_WANTS_DATAREF_NOTIFICATIONS"}) {
        SCOPED_TRACE(feature);
        EXPECT_EQ(XPLMHasFeature(feature), 1);
        EXPECT_EQ(XPLMIsFeatureEnabled(feature), 0);
        XPLMEnableFeature(feature, 1);
        EXPECT_EQ(XPLMIsFeatureEnabled(feature), 1);
        XPLMEnableFeature(feature, 0);
        EXPECT_EQ(XPLMIsFeatureEnabled(feature), 0);
        XPLMEnableFeature(feature, 1);
    }
    EXPECT_TRUE(xphost::NativePathsEnabled());
    xphost::Reset();
    EXPECT_EQ(XPLMIsFeatureEnabled(kNativePaths), 0);
    EXPECT_FALSE(xphost::NativePathsEnabled());
    EXPECT_EQ(xphost::Mismatches(), Texts{});
}

// Asking whether a feature X-Plane lacks is enabled is an error; X-Plane says 0 and does nothing.
TEST_F(Paths, AFeatureThisXPlaneLacksIsNeitherOnNorEnabled) {
    EXPECT_EQ(XPLMHasFeature("XPLM_NO_SUCH_FEATURE"), 0);
    EXPECT_EQ(XPLMHasFeature(nullptr), 0);
    EXPECT_EQ(XPLMIsFeatureEnabled("XPLM_NO_SUCH_FEATURE"), 0);
    XPLMEnableFeature("XPLM_NO_SUCH_FEATURE", 1);
    EXPECT_EQ(xphost::Mismatches(), (Texts{"XPLMIsFeatureEnabled of unknown XPLM_NO_SUCH_FEATURE",
                                           "XPLMEnableFeature of unknown XPLM_NO_SUCH_FEATURE"}));
}

TEST_F(Paths, XPlane9HasNoNativePaths) {
    xphost::SetPathSystem(PathSystem::MacOS);
    xphost::SetPluginPath("/Users/pilot/X-Plane 9/Resources/plugins/Tarnwing/64/mac.xpl");
    xphost::SetNativePathsFeature(false);
    EXPECT_EQ(XPLMHasFeature(kNativePaths), 0);
    EXPECT_EQ(XPLMHasFeature("XPLM_WANTS_REFLECTIONS"), 1);
    XPLMEnableFeature(kNativePaths, 1);
    EXPECT_FALSE(xphost::NativePathsEnabled());
    EXPECT_STREQ(XPLMGetDirectorySeparator(), ":");
    EXPECT_EQ(PluginFilePath(),
              "Macintosh HD:Users:pilot:X-Plane 9:Resources:plugins:Tarnwing:64:mac.xpl");
    EXPECT_EQ(xphost::Mismatches(), Texts{"XPLMEnableFeature of unknown XPLM_USE_NATIVE_PATHS"});

    xphost::Reset();
    EXPECT_EQ(XPLMHasFeature(kNativePaths), 1);
}

// The legacy Windows code page is Windows-1252 where the host plays Windows, and the process's
// own on Windows: these tests expect a Western one there too.
TEST_F(Paths, PluginFileComesInTheFormOfThePluginsPaths) {
    const struct {
        PathSystem system;
        const char* path;    // as the system writes it, in UTF-8
        const char* legacy;  // as X-Plane's legacy paths have it
        const char* native;
    } cases[] = {
        {PathSystem::Linux, "/home/jürgen/X-Plane 12/Resources/plugins/Tarnwing/64/lin.xpl",
         "/home/jürgen/X-Plane 12/Resources/plugins/Tarnwing/64/lin.xpl",
         "/home/jürgen/X-Plane 12/Resources/plugins/Tarnwing/64/lin.xpl"},
        {PathSystem::Windows, "C:\\Users\\Jürgen\\Desktop\\X-Plane 12\\win.xpl",
         "C:\\Users\\J\xFCrgen\\Desktop\\X-Plane 12\\win.xpl",
         "C:/Users/Jürgen/Desktop/X-Plane 12/win.xpl"},
        // A name the code page cannot hold is lost.
        {PathSystem::Windows, "D:\\フライト\\X-Plane 12\\win.xpl", "D:\\????\\X-Plane 12\\win.xpl",
         "D:/フライト/X-Plane 12/win.xpl"},
        {PathSystem::MacOS, "/Users/jürgen/X-Plane 12/Resources/plugins/Tarnwing/64/mac.xpl",
         "Macintosh HD:Users:j\x9Frgen:X-Plane 12:Resources:plugins:Tarnwing:64:mac.xpl",
         "/Users/jürgen/X-Plane 12/Resources/plugins/Tarnwing/64/mac.xpl"},
        {PathSystem::MacOS, "/Volumes/Flug Ü/X-Plane 12/mac.xpl", "Flug \x86:X-Plane 12:mac.xpl",
         "/Volumes/Flug Ü/X-Plane 12/mac.xpl"},
        // HFS separates by ":" and allows "/" in a name; POSIX the other way round.
        {PathSystem::MacOS, "/Users/pilot/sim: 12/mac.xpl",
         "Macintosh HD:Users:pilot:sim/ 12:mac.xpl", "/Users/pilot/sim: 12/mac.xpl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        xphost::SetPathSystem(c.system);
        xphost::SetPluginPath(c.path);
        XPLMEnableFeature(kNativePaths, 0);
        EXPECT_EQ(PluginFilePath(), c.legacy);
        XPLMEnableFeature(kNativePaths, 1);
        EXPECT_EQ(PluginFilePath(), c.native);
    }
}

}  // namespace
