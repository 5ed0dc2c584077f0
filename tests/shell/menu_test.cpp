// The plugin's submenu as the pilot sees it while switching the server and "Start with X-Plane".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "plugin_in_host.h"
#include "protocol/server.h"
#include "shell/address_lines.h"

namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::Each;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using xphost::MenuCheck;
using xphost::MenuItemState;

// The second field is false here; only the blank item RunningMenu adds sets it true.
MenuItemState Item(const std::string& text, bool enabled, MenuCheck check = MenuCheck::None) {
    return {text, false, enabled, check};
}

std::vector<MenuItemState> Shown() {
    // An empty list stands for a submenu that is not there.
    return xphost::MenuItemStates({"Tarnwing Server"}).value_or(std::vector<MenuItemState>{});
}

std::vector<MenuItemState> StoppedMenu(MenuCheck autostart) {
    return {Item("Start server", true), Item("Stop server", false),
            Item("Start with X-Plane", true, autostart)};
}

// The sockets of "server_port=<port>".
std::vector<ListeningEntry> PortSockets(int port) {
    // value() throws when the port text does not parse; a plain number always parses.
    return ParseServerPort(std::to_string(port)).value();
}

// While running, the two switches are followed by a blank item, the greyed address lines for the
// port, and the connection item.
std::vector<MenuItemState> RunningMenu(MenuCheck autostart, int port) {
    std::vector<MenuItemState> items = {Item("Start server", false), Item("Stop server", true),
                                        Item("Start with X-Plane", true, autostart)};
    items.push_back({"", true});
    for (const std::string& line : AddressLines(LocalAddresses(), PortSockets(port))) {
        items.push_back(Item(line, false));
    }
    items.push_back(Item("No app has connected yet", false));
    return items;
}

// Runs frames until the menu shows what `shown` looks for, at most 10 s: the connection items are
// refreshed once a second on the frames.
template <typename Shows>
void FramesUntil(Shows shown) {
    // The connection items are refreshed on frames, so frames are run, with a pause between them,
    // until they change or 10 s pass.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!shown(Shown()) && std::chrono::steady_clock::now() < give_up) {
        xphost::RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string FileText(const std::string& path) {
    // Read as binary so that "\r\n" line endings are compared as written.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class MenuTest : public ::testing::Test {
  protected:
    // Every menu call the plugin made was one X-Plane carries out (no unknown menu or index).
    void TearDown() override {
        // Disabling comes before stopping, the order X-Plane follows.
        XPluginDisable();
        XPluginStop();
        // Mismatches is read after stopping, so the teardown menu calls are checked too.
        EXPECT_THAT(xphost::Mismatches(), IsEmpty());
    }

    std::string Ini() const { return plugin.plugin_folder() + "/twxpl.ini"; }

    PluginInHost plugin;
};

TEST_F(MenuTest, ShowsWhichOfStartAndStopCanBeChosenAndTheAddressesWhileRunning) {
    EXPECT_EQ(Shown(), StoppedMenu(MenuCheck::Unchecked));
    ASSERT_NE(plugin.Start(), 0);
    ASSERT_TRUE(ServerRunning());
    EXPECT_EQ(Shown(), RunningMenu(MenuCheck::Unchecked, plugin.port()));
    // A greyed item cannot be chosen: choosing it returns Greyed and does nothing.
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Start server"}),
              xphost::MenuChoice::Greyed);
    plugin.Choose("Stop server");
    EXPECT_FALSE(ServerRunning());
    EXPECT_EQ(Shown(), StoppedMenu(MenuCheck::Unchecked));
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Stop server"}),
              xphost::MenuChoice::Greyed);
}

TEST_F(MenuTest, TheAddressLinesGoToTheLogOnceAtStart) {
    xphost::ClearLog();
    ASSERT_NE(plugin.Start(), 0);
    // Each address line shown in the menu is also logged once at start with the "TW: " prefix.
    for (const std::string& line : AddressLines(LocalAddresses(), PortSockets(plugin.port()))) {
        EXPECT_THAT(xphost::LogTexts(), Contains("TW: " + line + "\n"));
    }
    EXPECT_THAT(xphost::LogText(), HasSubstr("TW: Server started\nTW: Apps connect to "));
}

TEST_F(MenuTest, TheLastItemTellsWhetherAnAppHasMadeARequest) {
    ASSERT_NE(plugin.Start(), 0);
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().back(), Item("No app has connected yet", false));
    xphost::ClearLog();
    ASSERT_EQ(plugin.Get("/?TESTCONN()").status, 200);
    ASSERT_EQ(plugin.Get("/").status, 200);
    // The item changes only on the next once-a-second refresh, so the test waits for it.
    FramesUntil([](const std::vector<MenuItemState>& items) {
        return items.back().text != "No app has connected yet";
    });
    // "0 s ago", or more on a slow machine.
    EXPECT_THAT(Shown().back().text,
                AllOf(StartsWith("Last app request: 127.0.0.1, "), EndsWith(" s ago")));
    EXPECT_FALSE(Shown().back().enabled);
    // Only an address's first request is logged; the second one adds no line.
    EXPECT_THAT(xphost::LogTexts(), Contains("TW: first request from 127.0.0.1\n").Times(1));

    plugin.Choose("Stop server");
    ASSERT_NE(plugin.Start(), 0);
    // The connection item goes back to "No app has connected yet" on each new start.
    EXPECT_EQ(Shown().back(), Item("No app has connected yet", false)) << "each start anew";
}

TEST_F(MenuTest, ADeviceAllowedClientsRefusedIsNamedBelowTheConnectionItem) {
    plugin.WriteSettings("server_port=0\nallowed_clients=127.0.0.1\n");
    ASSERT_NE(plugin.Start(), 0);
    const std::vector<MenuItemState> running = Shown();
    ASSERT_FALSE(running.empty());
    const auto refused_from = [&](const std::string& address) {
        // Frames run while the request is made, so the plugin can handle it; the request is sent
        // from the given local address.
        return plugin
            .WithFrames([&] {
                return testhttp::Exchange(plugin.port(), "GET /?TESTCONN() HTTP/1.1\r\n\r\n",
                                          std::chrono::seconds(5), address);
            })
            .raw;
    };
    const auto last_item_is = [](const std::string& text) {
        return
            [text](const std::vector<MenuItemState>& items) { return items.back().text == text; };
    };

    // A refused connection is closed with no reply, so the raw text is empty.
    ASSERT_EQ(refused_from("127.0.0.2"), "");
    const std::string refused = "Refused 127.0.0.2 (not in allowed_clients)";
    FramesUntil(last_item_is(refused));
    std::vector<MenuItemState> expected = running;
    expected.push_back(Item(refused, false));
    EXPECT_EQ(Shown(), expected);

    // Choosing an item rebuilds the menu; the refusal item has to survive that.
    plugin.Choose("Start with X-Plane");
    EXPECT_EQ(Shown().back(), Item(refused, false)) << "kept as the menu is rebuilt";

    ASSERT_EQ(refused_from("127.0.0.3"), "");
    FramesUntil(last_item_is("Refused 127.0.0.3 (not in allowed_clients)"));
    // A second refusal replaces the text of the same item instead of adding another one.
    EXPECT_EQ(Shown().size(), running.size() + 1) << "the last refusal, in the same item";
    EXPECT_EQ(Shown().back(), Item("Refused 127.0.0.3 (not in allowed_clients)", false));

    plugin.Choose("Stop server");
    ASSERT_NE(plugin.Start(), 0);
    EXPECT_EQ(Shown().size(), running.size()) << "each start anew";
    EXPECT_EQ(Shown().back(), Item("No app has connected yet", false));
}

TEST_F(MenuTest, StartWithXPlaneIsSavedChecksTheItemAndStartsTheServer) {
    plugin.WriteSettings("# mine\r\nserver_port=0\r\n");
    // Choosing "Start with X-Plane" while stopped both saves the setting and starts the server.
    EXPECT_NE(plugin.Start("Start with X-Plane"), 0) << "turning it on starts the server now";
    // The setting is appended after the pilot's own lines, with their comment and CRLF endings
    // kept.
    EXPECT_EQ(FileText(Ini()), "# mine\r\nserver_port=0\r\nautostart=1\r\n");
    EXPECT_TRUE(ServerRunning());
    EXPECT_EQ(Shown(), RunningMenu(MenuCheck::Checked, plugin.port()));

    plugin.Choose("Start with X-Plane");
    // Turning it off rewrites the same line in place, to 0, instead of adding another line.
    EXPECT_EQ(FileText(Ini()), "# mine\r\nserver_port=0\r\nautostart=0\r\n");
    EXPECT_TRUE(ServerRunning()) << "turning it off leaves the running server alone";
    EXPECT_EQ(Shown(), RunningMenu(MenuCheck::Unchecked, plugin.port()));
}

TEST_F(MenuTest, WithStartWithXPlaneOnEnablingStartsTheServerAsTheMenuWould) {
    plugin.WriteSettings("server_port=0\nautostart=1\n");
    // Disabling and then enabling again is how X-Plane would load the plugin with autostart=1.
    XPluginDisable();
    xphost::ClearLog();
    XPluginEnable();
    ASSERT_TRUE(ServerRunning());
    ASSERT_NE(plugin.AwaitStart(0), 0);
    EXPECT_EQ(Shown(), RunningMenu(MenuCheck::Checked, plugin.port()));
    EXPECT_THAT(xphost::LogText(), HasSubstr("TW: autostart: on\nTW: Starting server on port 0\n"));
    EXPECT_THAT(xphost::Spoken(), Contains("Tarnwing server starting..."));
    EXPECT_EQ(plugin.Get("/?TESTCONN()").status, 200);

    XPluginDisable();
    EXPECT_FALSE(ServerRunning());
    EXPECT_EQ(Shown(), StoppedMenu(MenuCheck::Checked));
}

// Said aloud too: the pilot chose it and the check mark stays as it was.
TEST_F(MenuTest, AStartWithXPlaneThatCannotBeSavedChangesNothingAndSaysWhatToDo) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        void (*prevent)(const std::string& ini);
        void (*undo)(const std::string& ini);
        std::string logged;
        std::string spoken;
    } cases[] = {
        {"a file marked read-only",
         [](const std::string& ini) {
             // Taking away every write bit makes the file read-only.
             fs::permissions(
                 ini, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                 fs::perm_options::remove);
         },
         [](const std::string& ini) {
             // Only owner write is given back, which is enough for later cases and for cleanup to
             // write and remove the file.
             fs::permissions(ini, fs::perms::owner_write, fs::perm_options::add);
         },
         "(the file is read-only); the file is as it was: make it writable, or write autostart=1 "
         "in it yourself\n",
         "Tarnwing server: Start with X-Plane could not be saved, twxpl.ini is read-only. Make it "
         "writable, or write autostart=1 in it yourself"},
        {"nothing can be written beside it",
         [](const std::string& ini) { fs::create_directory(ini + ".new"); },
         [](const std::string& ini) { fs::remove(ini + ".new"); }, "; the file is as it was\n",
         "Tarnwing server: Start with X-Plane could not be saved in twxpl.ini; Log.txt says why"},
    };
    const std::string before = "server_port=0\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plugin.WriteSettings(before);
        c.prevent(Ini());
        xphost::ClearLog();
        plugin.Choose("Start with X-Plane");
        // Undone straight after the choice, before any assertion can leave the test early with the
        // file still blocked.
        c.undo(Ini());
        EXPECT_EQ(FileText(Ini()), before);
        EXPECT_FALSE(ServerRunning());
        EXPECT_EQ(Shown(), StoppedMenu(MenuCheck::Unchecked));
        // The failure is logged as one line, and nothing else is logged.
        ASSERT_EQ(xphost::LogTexts().size(), 1u);
        EXPECT_THAT(xphost::LogTexts()[0],
                    AllOf(StartsWith("TW: could not save autostart=1 in "), EndsWith(c.logged)));
        ASSERT_FALSE(xphost::Spoken().empty());
        EXPECT_EQ(xphost::Spoken().back(), c.spoken);
    }
}

// More starts within a minute than the log lets lines of a kind through: each start's first
// request is its own, never folded into "(repeated N times)" with the last start's.
TEST_F(MenuTest, EachStartLogsTheFirstRequestOfAnAddressOnce) {
    // Seven starts are more than the log lets through for one kind of line in a minute.
    constexpr int kStarts = 7;
    for (int start = 0; start < kStarts; ++start) {
        ASSERT_NE(plugin.Start(), 0);
        EXPECT_EQ(plugin.Get("/?TESTCONN()").status, 200);
        EXPECT_EQ(plugin.Get("/?TESTCONN()").status, 200);
        plugin.Choose("Stop server");
    }
    XPluginDisable();
    XPluginStop();  // hands over what the log still holds back
    const std::vector<std::string> log = xphost::LogTexts();
    // There is one first-request line per start, never fewer.
    EXPECT_EQ(std::count(log.begin(), log.end(), "TW: first request from 127.0.0.1\n"), kStarts);
    // No line is folded into a "(repeated N times)" count.
    EXPECT_THAT(log, Each(Not(HasSubstr("first request from 127.0.0.1 ("))));
}

// Nothing of the settings when the plugin is enabled without Start with X-Plane; at each start,
// once, the lines in the log, and the surprises said after X-Plane's word on the start.
TEST_F(MenuTest, TheSettingsAreToldOnceAtEachStart) {
    // The semicolon with no blank before it is kept as part of the secret, and this is said aloud
    // at start.
    plugin.WriteSettings("server_port=0\nsignature_secret=mySecret;my iPad\n");
    XPluginDisable();
    XPluginEnable();
    const auto count = [](const std::string& line) {
        const std::vector<std::string> log = xphost::LogTexts();
        return std::count(log.begin(), log.end(), line);
    };
    // Enabling without autostart logs nothing about the settings.
    EXPECT_EQ(count("TW: ini file path: " + plugin.logged_ini_path() + "\n"), 0);
    EXPECT_THAT(xphost::Spoken(), IsEmpty());
    const std::string surprise =
        "Tarnwing server: the signature_secret in line 2 of twxpl.ini holds a semicolon, taken as "
        "part of the secret; for a comment, put a blank before it";
    std::vector<std::string> spoken;
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_NE(plugin.Start(), 0);
        // The count equals the number of starts: each start logs the path exactly once.
        EXPECT_EQ(count("TW: ini file path: " + plugin.logged_ini_path() + "\n"), start);
        EXPECT_EQ(count("TW: signature secret read from the settings file\n"), start);
        // Each start adds X-Plane's "starting" line first and the settings surprise after it.
        spoken.insert(spoken.end(), {"Tarnwing server starting...", surprise});
        EXPECT_EQ(xphost::Spoken(), spoken);
        // The response is signed with the whole secret, semicolon and all.
        EXPECT_TRUE(SignatureVerifies(plugin.Get("/?TESTCONN()").body, "mySecret;my iPad"))
            << "the secret as written";
        plugin.Choose("Stop server");
    }
}

}  // namespace
