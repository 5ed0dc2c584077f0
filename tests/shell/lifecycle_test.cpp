/*
 * Drives the plugin's entry points (start, enable, disable, stop and messages) against the host
 * that xphost stands in for, and checks the menu, the log and whether the server runs after each.
 * The first test calls the entry points directly on a freshly reset host. The others let
 * PluginInHost start the server and then check that disabling or stopping closes its port, so that
 * no connection is taken afterwards. XPluginStop is expected to stop a running server and remove
 * every flight loop before it returns.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugin_in_host.h"
#include "protocol/server.h"

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

TEST(Lifecycle, StartDescribesThePluginAndBuildsItsMenu) {
    xphost::Reset();
    char name[256];
    char signature[256];
    char description[256];
    // XPluginStart returns 1 to accept loading and fills the three buffers X-Plane hands over.
    EXPECT_EQ(XPluginStart(name, signature, description), 1);
    EXPECT_STREQ(name, "Tarnwing Server");
    EXPECT_STREQ(description,
                 "Connects your X-Plane to Tarnwing apps for iPad and iPhone over your WIFI");
    EXPECT_GT(std::strlen(signature), 0u);
    EXPECT_THAT(xphost::MenuItems({}), ElementsAre("Tarnwing Server"));
    EXPECT_THAT(xphost::MenuItems({"Tarnwing Server"}),
                ElementsAre("Start server", "Stop server", "Start with X-Plane"));
    EXPECT_THAT(xphost::LogTexts(),
                ElementsAre(AllOf(StartsWith("TW: Tarnwing Server 1."), EndsWith("\n")),
                            "command_ap_hdg_lock exists"));
    EXPECT_FALSE(ServerRunning());
    EXPECT_EQ(XPluginEnable(), 1);
    // Enabling alone never starts the server; only a chosen start or a saved autostart does.
    EXPECT_FALSE(ServerRunning()) << "enabling starts nothing";

    XPluginStop();
    // Stopping destroys the submenu but leaves its top-level entry in the host's menu.
    EXPECT_THAT(xphost::MenuItems({"Tarnwing Server"}), IsEmpty()) << "the submenu is destroyed";
    EXPECT_THAT(xphost::MenuItems({}), ElementsAre("Tarnwing Server"));
}

TEST(Lifecycle, DisableStopsTheServerAndEnableLeavesItStopped) {
    PluginInHost plugin;
    ASSERT_NE(plugin.Start(), 0);
    XPluginDisable();
    EXPECT_FALSE(ServerRunning());
    // Waits for the stop to complete, so that the closed port can be checked.
    FinishStopping();
    EXPECT_FALSE(testhttp::Get(plugin.port(), "/").connected);
    EXPECT_EQ(XPluginEnable(), 1);
    EXPECT_FALSE(ServerRunning());
    ASSERT_NE(plugin.Start(), 0);
    // After re-enabling, the server can be started again and answers.
    EXPECT_EQ(plugin.Get("/?TESTCONN()").status, 200);
}

TEST(Lifecycle, StopWhileRunningStopsTheServerFirst) {
    PluginInHost plugin;
    ASSERT_NE(plugin.Start(), 0);
    XPluginStop();
    EXPECT_FALSE(ServerRunning());
    // Stopping while running removes every flight loop as well as the server.
    EXPECT_EQ(xphost::FlightLoopCount(), 0);
    EXPECT_FALSE(testhttp::Get(plugin.port(), "/").connected);
}

TEST(Lifecycle, MessagesChangeNothing) {
    PluginInHost plugin;
    xphost::ClearLog();
    XPluginReceiveMessage(1, 101, nullptr);
    // An unknown message with a pointer payload is ignored just like message 101.
    XPluginReceiveMessage(0, 0x7fffffff, &plugin);
    EXPECT_FALSE(ServerRunning());
    EXPECT_THAT(xphost::LogTexts(), IsEmpty());
    EXPECT_THAT(xphost::Journal(), IsEmpty());
}

}  // namespace
