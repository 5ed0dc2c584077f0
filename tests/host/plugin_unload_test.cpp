// What X-Plane forgets of a plugin when it unloads it at a reload, and what it keeps.
#include <string>
#include <vector>

#include "XPLMMenus.h"
#include "XPLMPlugin.h"
#include "XPLMProcessing.h"
#include "fresh_host.h"

namespace {

// Counts runs of CountCall; the test zeroes it after registering, so only runs after the unload
// are counted.
int calls = 0;

// Returning -1.0f asks XPLM to call again on the next flight loop, so if the unload kept the
// callback, RunFrame would run it and raise the count.
float CountCall(float, float, int, void*) {
    ++calls;
    return -1.0f;
}

// Does nothing; XPLMCreateMenu only needs some handler to build the submenu.
void Handle(void*, void*) {}

class PluginUnload : public FreshHost {};

TEST_F(PluginUnload, ForgetsThePluginsMenusFlightLoopsAndFeatures) {
    const XPLMMenuID plugins = XPLMFindPluginsMenu();
    const int item = XPLMAppendMenuItem(plugins, "Tarnwing Server", nullptr, 1);
    const XPLMMenuID submenu = XPLMCreateMenu("Settings", plugins, item, Handle, nullptr);
    XPLMAppendMenuItem(submenu, "Start server", nullptr, 1);
    XPLMRegisterFlightLoopCallback(CountCall, -1.0f, nullptr);
    XPLMEnableFeature("XPLM_USE_NATIVE_PATHS", 1);
    calls = 0;

    xphost::UnloadPlugin();

    EXPECT_EQ(xphost::MenuItems({}), std::vector<std::string>{});
    // The plugin's top-level item no longer has states to report once the plugin is gone.
    EXPECT_FALSE(xphost::MenuItemStates({"Tarnwing Server"}));
    EXPECT_EQ(xphost::FlightLoopCount(), 0);
    xphost::RunFrame();
    EXPECT_EQ(calls, 0) << "a callback of an unloaded plugin ran";
    EXPECT_FALSE(xphost::NativePathsEnabled());
    // The feature still exists after the unload; only the plugin's choice to enable it is dropped.
    EXPECT_EQ(XPLMHasFeature("XPLM_USE_NATIVE_PATHS"), 1);
    // The menu the plugin made is gone with it: a call on it is one X-Plane ignores.
    XPLMAppendMenuItem(submenu, "Stop server", nullptr, 1);
    EXPECT_EQ(xphost::Mismatches(),
              std::vector<std::string>{"XPLMAppendMenuItem on an unknown menu"});
}

TEST_F(PluginUnload, GivesThePluginLoadedNextAnotherIdAndKeepsTheSimulatorsState) {
    const std::string path = "/opt/X-Plane 12/Resources/plugins/Tarnwing/64/lin.xpl";
    xphost::SetPathSystem(xphost::PathSystem::Linux);
    xphost::SetPluginPath(path);
    xphost::SetInt("sim/cockpit/radios/com1_freq_hz", 12190);
    const XPLMPluginID before = XPLMGetMyID();

    xphost::UnloadPlugin();

    const XPLMPluginID after = XPLMGetMyID();
    EXPECT_NE(after, before);
    // Prefilled with "x" so the check shows the call wrote an empty string rather than leaving the
    // buffer untouched.
    char file[256] = "x";
    XPLMGetPluginInfo(before, nullptr, file, nullptr, nullptr);
    EXPECT_STREQ(file, "") << "the unloaded plugin's id still names a plugin";
    XPLMGetPluginInfo(after, nullptr, file, nullptr, nullptr);
    EXPECT_EQ(file, path);
    // A dataref value set before the unload is still there, unlike the plugin's own menus,
    // callbacks and id.
    EXPECT_EQ(xphost::GetInt("sim/cockpit/radios/com1_freq_hz"), 12190);
}

}  // namespace
