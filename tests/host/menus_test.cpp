/*
 * Tests the host's menu model behind the XPLMMenus calls: the Plugins menu, the submenus attached
 * to its items, each item's text, enabled state and mark, and how choosing an item by its path of
 * texts reaches the menu handler. The fixture puts the plugin's root item in the Plugins menu,
 * with a two-item submenu whose handler records each call in handler_calls. Tests change menus
 * through the SDK and read them back through MenuItems, MenuItemStates and ChooseMenuItem. A call
 * on an unknown menu or index changes nothing and is recorded once in Mismatches.
 */
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "XPLMMenus.h"
#include "fresh_host.h"

namespace xphost {

// Failure messages show items as the pilot would read them.
void PrintTo(const MenuItemState& item, std::ostream* out) {
    // Declared in xphost so that gtest finds it through argument-dependent lookup. A failed
    // comparison then prints an item such as "Stop server" greyed checked.
    if (item.separator) {
        *out << "----";
        return;
    }
    *out << '"' << item.text << '"' << (item.enabled ? "" : " greyed");
    if (item.check != MenuCheck::None) {
        *out << (item.check == MenuCheck::Checked ? " checked" : " unchecked");
    }
}

}  // namespace xphost

namespace {

using Texts = std::vector<std::string>;
using States = std::vector<xphost::MenuItemState>;
using xphost::MenuCheck;
using xphost::MenuChoice;

// The helpers fill MenuItemState in field order: text, separator, enabled, check.
xphost::MenuItemState Item(const std::string& text, MenuCheck check = MenuCheck::None) {
    return {text, false, true, check};
}

xphost::MenuItemState Greyed(const std::string& text, MenuCheck check = MenuCheck::None) {
    return {text, false, false, check};
}

xphost::MenuItemState Separator() {
    return {"", true, true, MenuCheck::None};
}

// What the menu handler was called with, and on which thread.
struct HandlerCall {
    void* menu_ref;
    void* item_ref;
    std::thread::id thread;
};

// Global because the handler is a plain function pointer with no capture. SetUp clears it for each
// test.
std::vector<HandlerCall> handler_calls;

void RecordingHandler(void* menu_ref, void* item_ref) {
    handler_calls.push_back({menu_ref, item_ref, std::this_thread::get_id()});
}

// Item references: the handler gets these pointers back, so tests compare them by address.
char start_ref[] = "TWSERVER_START";
char stop_ref[] = "TWSERVER_STOP";
// Only its address is used, as the menu reference passed to the handler.
int menu_ref_target = 0;

// The plugin's menu: "Tarnwing Server" in the Plugins menu, with "Start server" and "Stop server"
// in its submenu.
class Menus : public FreshHost {
  protected:
    // Resets the host through FreshHost::SetUp before building. Tests that loop over cases call
    // SetUp again, so each case starts from this same menu.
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

    // Gives an empty list when the submenu cannot be found. Tests that must tell a missing submenu
    // from an empty one call MenuItemStates directly.
    static States Submenu() {
        return xphost::MenuItemStates({"Tarnwing Server"}).value_or(States{});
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
    // Indexes count within each menu: the root item is 0 in the Plugins menu, and start and stop
    // are 0 and 1 in the submenu.
    EXPECT_EQ(root_item_, 0);
    EXPECT_EQ(start_item_, 0);
    EXPECT_EQ(stop_item_, 1);
    EXPECT_EQ(xphost::MenuItems({}), Texts{"Tarnwing Server"});
    EXPECT_EQ(xphost::MenuItems({"Tarnwing Server"}), (Texts{"Start server", "Stop server"}));
    // A path to nothing, or to an item without a submenu, gives an empty list. MenuItemStates
    // below tells those apart with nullopt.
    EXPECT_EQ(xphost::MenuItems({"Nothing"}), Texts{});
    EXPECT_EQ(xphost::MenuItems({"Tarnwing Server", "Start server"}), Texts{});
    // Items start enabled and without a mark.
    EXPECT_EQ(Submenu(), (States{Item("Start server"), Item("Stop server")}));
    EXPECT_EQ(xphost::MenuItemStates({"Nothing"}), std::nullopt);
    EXPECT_EQ(xphost::MenuItemStates({"Tarnwing Server", "Start server"}), std::nullopt);
}

TEST_F(Menus, AppendCountsTheItemsOfEachMenuSeparatorsIncluded) {
    // The new item follows the root item in the Plugins menu, at index 1.
    EXPECT_EQ(XPLMAppendMenuItem(plugins_, "Other", nullptr, 1), 1);
    XPLMAppendMenuSeparator(submenu_);
    // The separator takes index 2, after start 0 and stop 1, so the next item gets 3. MenuItems
    // shows the separator as empty text.
    EXPECT_EQ(XPLMAppendMenuItem(submenu_, "Options", nullptr, 1), 3);
    EXPECT_EQ(xphost::MenuItems({}), (Texts{"Tarnwing Server", "Other"}));
    EXPECT_EQ(xphost::MenuItems({"Tarnwing Server"}),
              (Texts{"Start server", "Stop server", "", "Options"}));
}

struct MenuChange {
    const char* name;
    std::function<void(XPLMMenuID submenu)> change;
    States shown;
};

TEST_F(Menus, EachCallChangesTheItemAtItsIndexOnly) {
    const std::vector<MenuChange> cases = {
        {"rename",
         [](XPLMMenuID m) { XPLMSetMenuItemName(m, 1, "Halt server", 1); },
         {Item("Start server"), Item("Halt server")}},
        {"check",
         [](XPLMMenuID m) { XPLMCheckMenuItem(m, 0, xplm_Menu_Checked); },
         {Item("Start server", MenuCheck::Checked), Item("Stop server")}},
        {"unlit mark",
         [](XPLMMenuID m) { XPLMCheckMenuItem(m, 1, xplm_Menu_Unchecked); },
         {Item("Start server"), Item("Stop server", MenuCheck::Unchecked)}},
        {"mark taken away",
         [](XPLMMenuID m) {
             // Checking and then removing the mark leaves the item as it started.
             XPLMCheckMenuItem(m, 0, xplm_Menu_Checked);
             XPLMCheckMenuItem(m, 0, xplm_Menu_NoCheck);
         },
         {Item("Start server"), Item("Stop server")}},
        {"disable",
         [](XPLMMenuID m) { XPLMEnableMenuItem(m, 1, 0); },
         {Item("Start server"), Greyed("Stop server")}},
        {"enable again, any non-zero",
         [](XPLMMenuID m) {
             // Any non-zero value enables; 2 works here.
             XPLMEnableMenuItem(m, 0, 0);
             XPLMEnableMenuItem(m, 0, 2);
         },
         {Item("Start server"), Item("Stop server")}},
        {"greyed and checked",
         [](XPLMMenuID m) {
             XPLMEnableMenuItem(m, 0, 0);
             XPLMCheckMenuItem(m, 0, xplm_Menu_Checked);
         },
         {Greyed("Start server", MenuCheck::Checked), Item("Stop server")}},
        {"separator at the end",
         [](XPLMMenuID m) { XPLMAppendMenuSeparator(m); },
         {Item("Start server"), Item("Stop server"), Separator()}},
        {"remove: the items below move up",
         [](XPLMMenuID m) {
             // After index 0 goes, the former index 1 becomes 0, so the rename hits what was Stop
             // server.
             XPLMRemoveMenuItem(m, 0);
             XPLMSetMenuItemName(m, 0, "Moved up", 1);
         },
         {Item("Moved up")}},
        {"remove the last", [](XPLMMenuID m) { XPLMRemoveMenuItem(m, 1); }, {Item("Start server")}},
        {"a renamed item keeps its state",
         [](XPLMMenuID m) {
             XPLMEnableMenuItem(m, 0, 0);
             XPLMCheckMenuItem(m, 0, xplm_Menu_Unchecked);
             XPLMSetMenuItemName(m, 0, "Running", 1);
         },
         {Greyed("Running", MenuCheck::Unchecked), Item("Stop server")}},
        {"clear all", [](XPLMMenuID m) { XPLMClearAllMenuItems(m); }, {}},
        {"clear, then build again: a new item starts fresh at index 0",
         [](XPLMMenuID m) {
             XPLMEnableMenuItem(m, 0, 0);
             XPLMClearAllMenuItems(m);
             // Clearing restarts the numbering, and the new item does not inherit the greying
             // given to the old index 0.
             EXPECT_EQ(XPLMAppendMenuItem(m, "Start server", start_ref, 1), 0);
         },
         {Item("Start server")}},
    };
    for (const MenuChange& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp for each case: the reset inside it also empties Mismatches, which must stay empty
        // for every valid change.
        SetUp();
        c.change(submenu_);
        EXPECT_EQ(Submenu(), c.shown);
        // No change to the submenu touches the Plugins menu.
        EXPECT_EQ(xphost::MenuItems({}), Texts{"Tarnwing Server"});
        EXPECT_EQ(xphost::Mismatches(), Texts{});
    }
}

TEST_F(Menus, CheckStateReadsEachMark) {
    for (const XPLMMenuCheck mark : {xplm_Menu_Checked, xplm_Menu_Unchecked, xplm_Menu_NoCheck}) {
        XPLMCheckMenuItem(submenu_, stop_item_, mark);
        // Starts at -1, which is no valid mark, so a read that wrote nothing would fail.
        XPLMMenuCheck read = -1;
        XPLMCheckMenuItemState(submenu_, stop_item_, &read);
        EXPECT_EQ(read, mark);
    }
    XPLMMenuCheck untouched = xplm_Menu_Checked;
    XPLMCheckMenuItemState(submenu_, start_item_, &untouched);
    EXPECT_EQ(untouched, xplm_Menu_NoCheck) << "items start without a mark";
}

struct IgnoredCall {
    std::function<void(XPLMMenuID submenu)> call;
    const char* recorded;
};

// X-Plane ignores a menu or an index it does not know; the host records each such call, once.
TEST_F(Menus, CallsOnWhatTheHostDoesNotKnowChangeNothingAndAreRecorded) {
    // Static so the captureless lambdas can name it. Its address was never handed out by the host,
    // so it serves as an unknown menu.
    static int not_a_menu = 0;
    const std::vector<IgnoredCall> cases = {
        {[](XPLMMenuID m) { XPLMEnableMenuItem(m, 2, 0); },
         "XPLMEnableMenuItem on item 2 of a menu of 2 items"},
        {[](XPLMMenuID m) { XPLMEnableMenuItem(m, -1, 0); },
         "XPLMEnableMenuItem on item -1 of a menu of 2 items"},
        {[](XPLMMenuID) { XPLMEnableMenuItem(&not_a_menu, 0, 0); },
         "XPLMEnableMenuItem on an unknown menu"},
        {[](XPLMMenuID m) {
             // Created on item 1 of the submenu and then destroyed, the handle is as unknown as
             // one never made.
             XPLMMenuID gone = XPLMCreateMenu("Gone", m, 1, RecordingHandler, nullptr);
             XPLMDestroyMenu(gone);
             XPLMCheckMenuItem(gone, 0, xplm_Menu_Checked);
         },
         "XPLMCheckMenuItem on an unknown menu"},
        {[](XPLMMenuID m) { XPLMCheckMenuItem(m, 5, xplm_Menu_Checked); },
         "XPLMCheckMenuItem on item 5 of a menu of 2 items"},
        {[](XPLMMenuID) { XPLMSetMenuItemName(nullptr, 0, "Item", 1); },
         "XPLMSetMenuItemName on an unknown menu"},
        {[](XPLMMenuID m) { XPLMCheckMenuItem(m, 0, 3); }, "XPLMCheckMenuItem with mark 3"},
        {[](XPLMMenuID m) { XPLMCheckMenuItem(m, 0, -1); }, "XPLMCheckMenuItem with mark -1"},
        {[](XPLMMenuID m) {
             XPLMMenuCheck check = xplm_Menu_Checked;
             XPLMCheckMenuItemState(m, 2, &check);
             EXPECT_EQ(check, xplm_Menu_Checked) << "the output stays untouched";
         },
         "XPLMCheckMenuItemState on item 2 of a menu of 2 items"},
        {[](XPLMMenuID m) { XPLMCheckMenuItemState(m, 0, nullptr); },
         "XPLMCheckMenuItemState without an output"},
        {[](XPLMMenuID m) { XPLMSetMenuItemName(m, 2, "Third", 1); },
         "XPLMSetMenuItemName on item 2 of a menu of 2 items"},
        {[](XPLMMenuID m) { XPLMSetMenuItemName(m, 0, nullptr, 1); },
         "XPLMSetMenuItemName without a name"},
        {[](XPLMMenuID m) { XPLMRemoveMenuItem(m, 2); },
         "XPLMRemoveMenuItem on item 2 of a menu of 2 items"},
        {[](XPLMMenuID) { XPLMRemoveMenuItem(&not_a_menu, 0); },
         "XPLMRemoveMenuItem on an unknown menu"},
        {[](XPLMMenuID) { XPLMAppendMenuSeparator(&not_a_menu); },
         "XPLMAppendMenuSeparator on an unknown menu"},
        {[](XPLMMenuID) { XPLMClearAllMenuItems(&not_a_menu); },
         "XPLMClearAllMenuItems on an unknown menu"},
        {[](XPLMMenuID) { EXPECT_LT(XPLMAppendMenuItem(&not_a_menu, "Item", nullptr, 1), 0); },
         "XPLMAppendMenuItem on an unknown menu"},
        {[](XPLMMenuID) { XPLMDestroyMenu(&not_a_menu); }, "XPLMDestroyMenu on an unknown menu"},
        {[](XPLMMenuID m) {
             EXPECT_EQ(XPLMCreateMenu("X", m, 2, RecordingHandler, nullptr), nullptr);
         },
         "XPLMCreateMenu on item 2 of a menu of 2 items"},
    };
    for (const IgnoredCall& c : cases) {
        SCOPED_TRACE(c.recorded);
        SetUp();
        c.call(submenu_);
        // Each call is made twice, yet the list must hold one message.
        c.call(submenu_);
        EXPECT_EQ(xphost::Mismatches(), Texts{c.recorded}) << "once, however often";
        // Neither menu has changed.
        EXPECT_EQ(Submenu(), (States{Item("Start server"), Item("Stop server")}));
        EXPECT_EQ(xphost::MenuItems({}), Texts{"Tarnwing Server"});
    }
}

TEST_F(Menus, ChoosingAnItemCallsTheHandlerWithItsReferenceOnTheCallingThread) {
    ASSERT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Stop server"}), MenuChoice::Chosen);
    ASSERT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Start server"}), MenuChoice::Chosen);
    ASSERT_EQ(handler_calls.size(), 2u);
    // menu_ref is the pointer given to XPLMCreateMenu; item_ref is the one given to
    // XPLMAppendMenuItem for that item.
    EXPECT_EQ(handler_calls[0].menu_ref, &menu_ref_target);
    EXPECT_EQ(handler_calls[0].item_ref, stop_ref);
    EXPECT_EQ(handler_calls[1].item_ref, start_ref);
    // The handler ran on the thread that called ChooseMenuItem, here the test's.
    EXPECT_EQ(handler_calls[1].thread, std::this_thread::get_id());
}

TEST_F(Menus, ChoosingARenamedItemGoesByItsNewText) {
    XPLMSetMenuItemName(submenu_, start_item_, "Start now", 1);
    // Paths match an item's current text, so the old name no longer finds it, while the new name
    // reaches the same reference.
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Start server"}), MenuChoice::NoSuchItem);
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Start now"}), MenuChoice::Chosen);
    ASSERT_EQ(handler_calls.size(), 1u);
    EXPECT_EQ(handler_calls[0].item_ref, start_ref);
}

TEST_F(Menus, ChoosingWhatDoesNotExistCallsNothing) {
    XPLMAppendMenuSeparator(submenu_);
    // An empty path, a submenu item without its root, an unknown item, an unknown root, a path
    // through an item without a submenu, and the separator's empty text all fail.
    for (const Texts& path :
         {Texts{}, Texts{"Start server"}, Texts{"Tarnwing Server", "Options"},
          Texts{"Other", "Start server"}, Texts{"Tarnwing Server", "Start server", "Deeper"},
          Texts{"Tarnwing Server", ""}}) {
        EXPECT_EQ(xphost::ChooseMenuItem(path), MenuChoice::NoSuchItem)
            << ::testing::PrintToString(path);
    }
    // An item of the Plugins menu only opens its submenu.
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server"}), MenuChoice::Chosen);
    // Neither the failed paths nor the root-only choice reached the handler.
    EXPECT_TRUE(handler_calls.empty());
}

TEST_F(Menus, ChoosingAGreyedItemOrOneUnderAGreyedItemDoesNothing) {
    XPLMEnableMenuItem(submenu_, start_item_, 0);
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Start server"}), MenuChoice::Greyed);
    EXPECT_TRUE(handler_calls.empty());
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Stop server"}), MenuChoice::Chosen);
    EXPECT_EQ(handler_calls.size(), 1u);

    // Greying the root item blocks every path below it, as well as choosing the root itself.
    XPLMEnableMenuItem(plugins_, root_item_, 0);
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Stop server"}), MenuChoice::Greyed);
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server"}), MenuChoice::Greyed);
    EXPECT_EQ(handler_calls.size(), 1u);

    // Both items must be enabled again before the choice reaches the handler.
    XPLMEnableMenuItem(plugins_, root_item_, 1);
    XPLMEnableMenuItem(submenu_, start_item_, 1);
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Start server"}), MenuChoice::Chosen);
    ASSERT_EQ(handler_calls.size(), 2u);
    EXPECT_EQ(handler_calls[1].item_ref, start_ref);
}

// A handler may change the menus it belongs to: the host holds no lock while it runs.
TEST_F(Menus, HandlerMayDestroyItsOwnMenu) {
    // Static so the captureless handler lambda can reach it.
    static XPLMMenuID to_destroy;
    to_destroy = submenu_;
    // The fixture's submenu is destroyed first, because the root item already has one and a second
    // would be refused.
    XPLMDestroyMenu(submenu_);
    XPLMMenuID menu = XPLMCreateMenu(
        "Settings", plugins_, root_item_, [](void*, void*) { XPLMDestroyMenu(to_destroy); },
        nullptr);
    // Set after creation, because the handle exists only once XPLMCreateMenu returns.
    to_destroy = menu;
    XPLMAppendMenuItem(menu, "Quit", nullptr, 1);
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Quit"}), MenuChoice::Chosen);
    // The choice reports Chosen, and the menu is gone after its own handler destroyed it.
    EXPECT_EQ(xphost::MenuItemStates({"Tarnwing Server"}), std::nullopt);
}

TEST_F(Menus, HandlerMayChangeItsItems) {
    XPLMDestroyMenu(submenu_);
    static XPLMMenuID menu;
    menu = XPLMCreateMenu(
        "Settings", plugins_, root_item_,
        [](void*, void*) {
            // Reads the mark and flips it, so successive choices alternate between Checked and
            // Unchecked.
            XPLMMenuCheck check = xplm_Menu_NoCheck;
            XPLMCheckMenuItemState(menu, 0, &check);
            XPLMCheckMenuItem(menu, 0,
                              check == xplm_Menu_Checked ? xplm_Menu_Unchecked : xplm_Menu_Checked);
        },
        nullptr);
    XPLMAppendMenuItem(menu, "Start with X-Plane", nullptr, 1);
    XPLMCheckMenuItem(menu, 0, xplm_Menu_Unchecked);
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Start with X-Plane"}),
              MenuChoice::Chosen);
    EXPECT_EQ(Submenu(), States{Item("Start with X-Plane", MenuCheck::Checked)});
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Start with X-Plane"}),
              MenuChoice::Chosen);
    EXPECT_EQ(Submenu(), States{Item("Start with X-Plane", MenuCheck::Unchecked)});
}

TEST_F(Menus, DestroyRemovesTheSubmenuButNotItsParentItem) {
    XPLMDestroyMenu(submenu_);
    EXPECT_EQ(xphost::MenuItems({}), Texts{"Tarnwing Server"});
    EXPECT_EQ(xphost::MenuItemStates({"Tarnwing Server"}), std::nullopt);
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Start server"}), MenuChoice::NoSuchItem);
    EXPECT_TRUE(handler_calls.empty());

    // The destroyed id is dead: using it again changes nothing.
    XPLMDestroyMenu(submenu_);
    // A dead handle takes no items; the append returns a negative index.
    EXPECT_LT(XPLMAppendMenuItem(submenu_, "Start server", start_ref, 1), 0);

    // The parent item takes a new submenu.
    XPLMMenuID again = XPLMCreateMenu("Settings", plugins_, root_item_, RecordingHandler, nullptr);
    ASSERT_NE(again, nullptr);
    // The new submenu numbers its items from 0 again.
    EXPECT_EQ(XPLMAppendMenuItem(again, "Start server", start_ref, 1), 0);
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Start server"}), MenuChoice::Chosen);
    EXPECT_EQ(handler_calls.size(), 1u);
}

TEST_F(Menus, DestroyTakesTheSubmenusBelowAlong) {
    // A third level, hung on Stop server inside the submenu.
    XPLMMenuID nested = XPLMCreateMenu("More", submenu_, stop_item_, RecordingHandler, nullptr);
    ASSERT_NE(nested, nullptr);
    XPLMAppendMenuItem(nested, "Deep", nullptr, 1);
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Stop server", "Deep"}),
              MenuChoice::Chosen);

    XPLMDestroyMenu(submenu_);
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Stop server", "Deep"}),
              MenuChoice::NoSuchItem);
    // Destroying submenu_ also killed nested, so appending to it fails.
    EXPECT_LT(XPLMAppendMenuItem(nested, "Deeper", nullptr, 1), 0);
}

// A submenu follows its item when the items above it go; it leaves sight with its item, and
// stays a menu until it is destroyed.
TEST_F(Menus, ASubmenuMovesAndGoesWithItsItem) {
    XPLMMenuID nested = XPLMCreateMenu("More", submenu_, stop_item_, RecordingHandler, nullptr);
    XPLMAppendMenuItem(nested, "Deep", nullptr, 1);
    // Removing the item above moves Stop server to index 0, and nested stays reachable under its
    // text.
    XPLMRemoveMenuItem(submenu_, start_item_);
    EXPECT_EQ(xphost::MenuItems({"Tarnwing Server", "Stop server"}), Texts{"Deep"});
    XPLMDestroyMenu(nested);
    EXPECT_EQ(Submenu(), States{Item("Stop server")}) << "its item stays, without submenu";
    EXPECT_EQ(xphost::MenuItemStates({"Tarnwing Server", "Stop server"}), std::nullopt);

    for (const auto& take_away :
         std::vector<std::function<void()>>{[this] { XPLMRemoveMenuItem(submenu_, 0); },
                                            [this] { XPLMClearAllMenuItems(submenu_); }}) {
        // Attached to the submenu's only item, index 0 (Stop server), which each take_away then
        // removes.
        nested = XPLMCreateMenu("More", submenu_, 0, RecordingHandler, nullptr);
        ASSERT_NE(nested, nullptr);
        take_away();
        EXPECT_EQ(Submenu(), States{});
        EXPECT_EQ(XPLMAppendMenuItem(nested, "Deep", nullptr, 1), 0) << "still a menu";
        // A new item with the same text does not pick up the submenu that hung on the old one.
        XPLMAppendMenuItem(submenu_, "Stop server", stop_ref, 1);
        EXPECT_EQ(xphost::MenuItemStates({"Tarnwing Server", "Stop server"}), std::nullopt);
        XPLMDestroyMenu(nested);
    }

    // Out of sight, it outlives the menu it was taken from.
    nested = XPLMCreateMenu("More", submenu_, 0, RecordingHandler, nullptr);
    XPLMRemoveMenuItem(submenu_, 0);
    XPLMDestroyMenu(submenu_);
    // nested was no longer below submenu_ once its item went, so destroying submenu_ left it
    // alive.
    EXPECT_EQ(XPLMAppendMenuItem(nested, "Deep", nullptr, 1), 0);
    XPLMDestroyMenu(nested);
    EXPECT_EQ(xphost::Mismatches(), Texts{});
}

TEST_F(Menus, RefusesMenusItCannotPlace) {
    int not_a_menu = 0;
    EXPECT_LT(XPLMAppendMenuItem(&not_a_menu, "Item", nullptr, 1), 0);
    EXPECT_LT(XPLMAppendMenuItem(nullptr, "Item", nullptr, 1), 0);
    // Null text is refused, just like an unknown or null menu.
    EXPECT_LT(XPLMAppendMenuItem(plugins_, nullptr, nullptr, 1), 0);
    // Index 1 does not exist, because the Plugins menu holds only the root item.
    EXPECT_EQ(XPLMCreateMenu("X", plugins_, 1, RecordingHandler, nullptr), nullptr);
    EXPECT_EQ(XPLMCreateMenu("X", plugins_, -1, RecordingHandler, nullptr), nullptr);
    EXPECT_EQ(XPLMCreateMenu("X", &not_a_menu, 0, RecordingHandler, nullptr), nullptr);
    EXPECT_EQ(XPLMCreateMenu("X", nullptr, 0, RecordingHandler, nullptr), nullptr);
    // The item already has its submenu.
    EXPECT_EQ(XPLMCreateMenu("X", plugins_, root_item_, RecordingHandler, nullptr), nullptr);
    // The Plugins menu belongs to the simulator.
    XPLMDestroyMenu(plugins_);
    XPLMDestroyMenu(nullptr);
    EXPECT_EQ(xphost::MenuItems({}), Texts{"Tarnwing Server"});
    EXPECT_EQ(xphost::MenuItems({"Tarnwing Server"}), (Texts{"Start server", "Stop server"}));
}

TEST_F(Menus, ResetEmptiesThePluginsMenu) {
    XPLMEnableMenuItem(plugins_, root_item_, 0);
    xphost::Reset();
    // Reset empties the Plugins menu but keeps its handle, so the handle found before still works
    // and numbering starts again at 0.
    EXPECT_EQ(xphost::MenuItemStates({}), States{});
    EXPECT_EQ(xphost::ChooseMenuItem({"Tarnwing Server", "Start server"}), MenuChoice::NoSuchItem);
    EXPECT_EQ(XPLMFindPluginsMenu(), plugins_);
    EXPECT_EQ(XPLMAppendMenuItem(plugins_, "Tarnwing Server", nullptr, 1), 0);
    EXPECT_EQ(xphost::MenuItemStates({}), States{Item("Tarnwing Server")});
}

}  // namespace
