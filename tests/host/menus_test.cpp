#include <string>
#include <thread>
#include <vector>

#include "XPLMMenus.h"
#include "fresh_host.h"

namespace {

using Texts = std::vector<std::string>;

// What the menu handler was called with, and on which thread.
struct HandlerCall {
    void* menu_ref;
    void* item_ref;
    std::thread::id thread;
};

std::vector<HandlerCall> handler_calls;

void RecordingHandler(void* menu_ref, void* item_ref) {
    handler_calls.push_back({menu_ref, item_ref, std::this_thread::get_id()});
}

char start_ref[] = "TWSERVER_START";
char stop_ref[] = "TWSERVER_STOP";
int menu_ref_target = 0;

// The plugin's menu: "Tarnwing Server" in the Plugins menu, with "Start server" and "Stop server"
// in its submenu.
class Menus : public FreshHost {
  protected:
    void SetUp() override {
        FreshHost::SetUp();
        handler_calls.clear();
        plugins_ = XPLMFindPluginsMenu();
        root_item_ = XPLMAppendMenuItem(plugins_, "Tarnwing Server", nullptr, 1);
        submenu_ =
            XPLMCreateMenu("Settings", plugins_, root_item_, RecordingHandler, &menu_ref_target);
        start_item_ = XPLMAppendMenuItem(submenu_, "Start server", start_ref, 1);
        stop_item_ = XPLMAppendMenuItem(submenu_, "Stop server", stop_ref, 1);
    }

    XPLMMenuID plugins_ = nullptr;
    XPLMMenuID submenu_ = nullptr;
    int root_item_ = -1;
    int start_item_ = -1;
    int stop_item_ = -1;
};

TEST_F(Menus, BuildsThePluginsMenuAndTheSubmenu) {
    EXPECT_NE(plugins_, nullptr);
    EXPECT_EQ(XPLMFindPluginsMenu(), plugins_);
    EXPECT_NE(submenu_, nullptr);
    EXPECT_EQ(root_item_, 0);
    EXPECT_EQ(start_item_, 0);
    EXPECT_EQ(stop_item_, 1);
    EXPECT_EQ(xphost::MenuItems({}), Texts{"Tarnwing Server"});
    EXPECT_EQ(xphost::MenuItems({"Tarnwing Server"}), (Texts{"Start server", "Stop server"}));
    EXPECT_EQ(xphost::MenuItems({"Nothing"}), Texts{});
    EXPECT_EQ(xphost::MenuItems({"Tarnwing Server", "Start server"}), Texts{});
}

TEST_F(Menus, AppendCountsTheItemsOfEachMenu) {
    EXPECT_EQ(XPLMAppendMenuItem(plugins_, "Other", nullptr, 1), 1);
    EXPECT_EQ(XPLMAppendMenuItem(submenu_, "Options", nullptr, 1), 2);
    EXPECT_EQ(xphost::MenuItems({}), (Texts{"Tarnwing Server", "Other"}));
}

TEST_F(Menus, ChoosingAnItemCallsTheHandlerWithItsReferenceOnTheCallingThread) {
    ASSERT_TRUE(xphost::ChooseMenuItem({"Tarnwing Server", "Stop server"}));
    ASSERT_TRUE(xphost::ChooseMenuItem({"Tarnwing Server", "Start server"}));
    ASSERT_EQ(handler_calls.size(), 2u);
    EXPECT_EQ(handler_calls[0].menu_ref, &menu_ref_target);
    EXPECT_EQ(handler_calls[0].item_ref, stop_ref);
    EXPECT_EQ(handler_calls[1].item_ref, start_ref);
    EXPECT_EQ(handler_calls[1].thread, std::this_thread::get_id());
}

TEST_F(Menus, ChoosingWhatDoesNotExistCallsNothing) {
    for (const Texts& path :
         {Texts{}, Texts{"Start server"}, Texts{"Tarnwing Server", "Options"},
          Texts{"Other", "Start server"}, Texts{"Tarnwing Server", "Start server", "Deeper"}}) {
        EXPECT_FALSE(xphost::ChooseMenuItem(path)) << ::testing::PrintToString(path);
    }
    // An item of the Plugins menu only opens its submenu.
    EXPECT_TRUE(xphost::ChooseMenuItem({"Tarnwing Server"}));
    EXPECT_TRUE(handler_calls.empty());
}

// A handler may change the menus it belongs to: the host holds no lock while it runs.
TEST_F(Menus, HandlerMayDestroyItsOwnMenu) {
    static XPLMMenuID to_destroy;
    to_destroy = submenu_;
    XPLMDestroyMenu(submenu_);
    XPLMMenuID menu = XPLMCreateMenu(
        "Settings", plugins_, root_item_, [](void*, void*) { XPLMDestroyMenu(to_destroy); },
        nullptr);
    to_destroy = menu;
    XPLMAppendMenuItem(menu, "Quit", nullptr, 1);
    EXPECT_TRUE(xphost::ChooseMenuItem({"Tarnwing Server", "Quit"}));
    EXPECT_EQ(xphost::MenuItems({"Tarnwing Server"}), Texts{});
}

TEST_F(Menus, DestroyRemovesTheSubmenuButNotItsParentItem) {
    XPLMDestroyMenu(submenu_);
    EXPECT_EQ(xphost::MenuItems({}), Texts{"Tarnwing Server"});
    EXPECT_EQ(xphost::MenuItems({"Tarnwing Server"}), Texts{});
    EXPECT_FALSE(xphost::ChooseMenuItem({"Tarnwing Server", "Start server"}));
    EXPECT_TRUE(handler_calls.empty());

    // The destroyed id is dead: using it again changes nothing.
    XPLMDestroyMenu(submenu_);
    EXPECT_LT(XPLMAppendMenuItem(submenu_, "Start server", start_ref, 1), 0);

    // The parent item takes a new submenu.
    XPLMMenuID again = XPLMCreateMenu("Settings", plugins_, root_item_, RecordingHandler, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(XPLMAppendMenuItem(again, "Start server", start_ref, 1), 0);
    EXPECT_TRUE(xphost::ChooseMenuItem({"Tarnwing Server", "Start server"}));
    EXPECT_EQ(handler_calls.size(), 1u);
}

TEST_F(Menus, DestroyTakesTheSubmenusBelowAlong) {
    XPLMMenuID nested = XPLMCreateMenu("More", submenu_, stop_item_, RecordingHandler, nullptr);
    ASSERT_NE(nested, nullptr);
    XPLMAppendMenuItem(nested, "Deep", nullptr, 1);
    EXPECT_TRUE(xphost::ChooseMenuItem({"Tarnwing Server", "Stop server", "Deep"}));

    XPLMDestroyMenu(submenu_);
    EXPECT_FALSE(xphost::ChooseMenuItem({"Tarnwing Server", "Stop server", "Deep"}));
    EXPECT_LT(XPLMAppendMenuItem(nested, "Deeper", nullptr, 1), 0);
}

TEST_F(Menus, RefusesMenusItCannotPlace) {
    int not_a_menu = 0;
    EXPECT_LT(XPLMAppendMenuItem(&not_a_menu, "Item", nullptr, 1), 0);
    EXPECT_LT(XPLMAppendMenuItem(nullptr, "Item", nullptr, 1), 0);
    EXPECT_LT(XPLMAppendMenuItem(plugins_, nullptr, nullptr, 1), 0);
    EXPECT_EQ(XPLMCreateMenu("X", plugins_, 1, RecordingHandler, nullptr), nullptr);
    EXPECT_EQ(XPLMCreateMenu("X", plugins_, -1, RecordingHandler, nullptr), nullptr);
    EXPECT_EQ(XPLMCreateMenu("X", &not_a_menu, 0, RecordingHandler, nullptr), nullptr);
    EXPECT_EQ(XPLMCreateMenu("X", nullptr, 0, RecordingHandler, nullptr), nullptr);
    // The item already has its submenu.
    EXPECT_EQ(XPLMCreateMenu("X", plugins_, root_item_, RecordingHandler, nullptr), nullptr);
    // The Plugins menu belongs to the simulator.
    XPLMDestroyMenu(plugins_);
    XPLMDestroyMenu(nullptr);
    EXPECT_EQ(xphost::MenuItems({"Tarnwing Server"}), (Texts{"Start server", "Stop server"}));
}

TEST_F(Menus, ResetEmptiesThePluginsMenu) {
    xphost::Reset();
    EXPECT_EQ(xphost::MenuItems({}), Texts{});
    EXPECT_FALSE(xphost::ChooseMenuItem({"Tarnwing Server", "Start server"}));
    EXPECT_EQ(XPLMFindPluginsMenu(), plugins_);
}

}  // namespace
