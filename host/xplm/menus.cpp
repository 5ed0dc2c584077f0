// The simulator's Plugins menu and the submenus plugins hang under its items.
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "XPLMMenus.h"
#include "xplm/host_control.h"
#include "xplm/host_parts.h"
#include "xplm/main_thread_check.h"
#include "xplm/mismatches.h"

namespace {

struct Menu;

struct MenuItem {
    xphost::MenuItemState shown;
    void* ref = nullptr;
    Menu* submenu = nullptr;
};

// A menu's address is its XPLMMenuID. A submenu whose item was removed or cleared away stays a
// menu of its own, out of sight, until it is destroyed.
struct Menu {
    XPLMMenuHandler_f handler = nullptr;
    void* ref = nullptr;
    Menu* parent = nullptr;  // null for the Plugins menu and for a submenu out of sight
    std::vector<MenuItem> items;
};

std::mutex menus_mutex;  // guards everything below; never held while a menu handler runs
Menu plugins_menu;
std::vector<std::unique_ptr<Menu>> submenus;

// Null unless the id is the Plugins menu or a live submenu. Called with menus_mutex held.
Menu* Known(XPLMMenuID id) {
    if (id == &plugins_menu) {
        return &plugins_menu;
    }
    for (const std::unique_ptr<Menu>& menu : submenus) {
        if (menu.get() == id) {
            return menu.get();
        }
    }
    return nullptr;
}

// Known(id), or null after recording a call that X-Plane ignores. Called with menus_mutex held.
Menu* KnownOrRecorded(const char* function, XPLMMenuID id) {
    Menu* menu = Known(id);
    if (menu == nullptr) {
        xphost::internal::RecordMenuMismatch(function, "on an unknown menu");
    }
    return menu;
}

// The item at that index, or null after recording a call that X-Plane ignores. Called with
// menus_mutex held.
MenuItem* ItemOrRecorded(const char* function, XPLMMenuID id, int index) {
    Menu* menu = KnownOrRecorded(function, id);
    if (menu == nullptr) {
        return nullptr;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= menu->items.size()) {
        xphost::internal::RecordMenuMismatch(function,
                                             "on item " + std::to_string(index) + " of a menu of " +
                                                 std::to_string(menu->items.size()) + " items");
        return nullptr;
    }
    return &menu->items[static_cast<std::size_t>(index)];
}

// The first item, not a separator, with that text, or null. Called with menus_mutex held.
MenuItem* FindItem(Menu& menu, const std::string& text) {
    const auto found = std::find_if(
        menu.items.begin(), menu.items.end(),
        [&](const MenuItem& item) { return !item.shown.separator && item.shown.text == text; });
    return found == menu.items.end() ? nullptr : &*found;
}

// Where a path leads from the Plugins menu: the menu reached, or null; `greyed` tells whether an
// item on the way is disabled. Called with menus_mutex held.
struct WalkEnd {
    Menu* menu = nullptr;
    bool greyed = false;
};

WalkEnd Walk(std::vector<std::string>::const_iterator first,
             std::vector<std::string>::const_iterator last) {
    WalkEnd end{&plugins_menu, false};
    for (auto name = first; name != last; ++name) {
        const MenuItem* item = FindItem(*end.menu, *name);
        if (item == nullptr || item->submenu == nullptr) {
            return {};
        }
        end.menu = item->submenu;
        end.greyed = end.greyed || !item->shown.enabled;
    }
    return end;
}

// The submenus under these items go out of sight. Called with menus_mutex held.
void DetachSubmenus(std::vector<MenuItem>::iterator first, std::vector<MenuItem>::iterator last) {
    for (auto item = first; item != last; ++item) {
        if (item->submenu != nullptr) {
            item->submenu->parent = nullptr;
        }
    }
}

// Removes a submenu and the submenus under its items; its parent item stays, without submenu.
// Called with menus_mutex held.
void Destroy(Menu* menu) {
    for (MenuItem& item : menu->items) {
        if (item.submenu != nullptr) {
            Destroy(item.submenu);
        }
    }
    if (menu->parent != nullptr) {
        for (MenuItem& item : menu->parent->items) {
            if (item.submenu == menu) {
                item.submenu = nullptr;
            }
        }
    }
    submenus.erase(std::find_if(
        submenus.begin(), submenus.end(),
        [menu](const std::unique_ptr<Menu>& candidate) { return candidate.get() == menu; }));
}

}  // namespace

XPLMMenuID XPLMFindPluginsMenu(void) {
    xphost::internal::CheckMainThread("XPLMFindPluginsMenu");
    return &plugins_menu;
}

// The host models no menu bar: a submenu needs a parent item that has none yet.
XPLMMenuID XPLMCreateMenu(const char* /*inName*/, XPLMMenuID inParentMenu, int inParentItem,
                          XPLMMenuHandler_f inHandler, void* inMenuRef) {
    xphost::internal::CheckMainThread("XPLMCreateMenu");
    if (inParentMenu == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(menus_mutex);
    MenuItem* parent_item = ItemOrRecorded("XPLMCreateMenu", inParentMenu, inParentItem);
    if (parent_item == nullptr || parent_item->submenu != nullptr) {
        return nullptr;
    }
    auto menu = std::make_unique<Menu>();
    menu->handler = inHandler;
    menu->ref = inMenuRef;
    menu->parent = Known(inParentMenu);
    parent_item->submenu = menu.get();
    submenus.push_back(std::move(menu));
    return parent_item->submenu;
}

// The Plugins menu itself is the simulator's and stays.
void XPLMDestroyMenu(XPLMMenuID inMenuID) {
    xphost::internal::CheckMainThread("XPLMDestroyMenu");
    std::lock_guard<std::mutex> lock(menus_mutex);
    Menu* menu = KnownOrRecorded("XPLMDestroyMenu", inMenuID);
    if (menu != nullptr && menu != &plugins_menu) {
        Destroy(menu);
    }
}

void XPLMClearAllMenuItems(XPLMMenuID inMenuID) {
    xphost::internal::CheckMainThread("XPLMClearAllMenuItems");
    std::lock_guard<std::mutex> lock(menus_mutex);
    if (Menu* menu = KnownOrRecorded("XPLMClearAllMenuItems", inMenuID)) {
        DetachSubmenus(menu->items.begin(), menu->items.end());
        menu->items.clear();
    }
}

int XPLMAppendMenuItem(XPLMMenuID inMenu, const char* inItemName, void* inItemRef,
                       int /*inDeprecatedAndIgnored*/) {
    xphost::internal::CheckMainThread("XPLMAppendMenuItem");
    std::lock_guard<std::mutex> lock(menus_mutex);
    Menu* menu = KnownOrRecorded("XPLMAppendMenuItem", inMenu);
    if (menu == nullptr || inItemName == nullptr) {
        return -1;
    }
    menu->items.push_back(MenuItem{{inItemName}, inItemRef, nullptr});
    return static_cast<int>(menu->items.size()) - 1;
}

void XPLMAppendMenuSeparator(XPLMMenuID inMenu) {
    xphost::internal::CheckMainThread("XPLMAppendMenuSeparator");
    std::lock_guard<std::mutex> lock(menus_mutex);
    if (Menu* menu = KnownOrRecorded("XPLMAppendMenuSeparator", inMenu)) {
        MenuItem separator;
        separator.shown.separator = true;
        menu->items.push_back(separator);
    }
}

void XPLMSetMenuItemName(XPLMMenuID inMenu, int inIndex, const char* inItemName,
                         int /*inDeprecatedAndIgnored*/) {
    xphost::internal::CheckMainThread("XPLMSetMenuItemName");
    std::lock_guard<std::mutex> lock(menus_mutex);
    MenuItem* item = ItemOrRecorded("XPLMSetMenuItemName", inMenu, inIndex);
    if (item == nullptr) {
        return;
    }
    if (inItemName == nullptr) {
        xphost::internal::RecordMenuMismatch("XPLMSetMenuItemName", "without a name");
        return;
    }
    item->shown.text = inItemName;
}

void XPLMCheckMenuItem(XPLMMenuID inMenu, int index, XPLMMenuCheck inCheck) {
    xphost::internal::CheckMainThread("XPLMCheckMenuItem");
    std::lock_guard<std::mutex> lock(menus_mutex);
    MenuItem* item = ItemOrRecorded("XPLMCheckMenuItem", inMenu, index);
    if (item == nullptr) {
        return;
    }
    if (inCheck < xplm_Menu_NoCheck || inCheck > xplm_Menu_Checked) {
        xphost::internal::RecordMenuMismatch("XPLMCheckMenuItem",
                                             "with mark " + std::to_string(inCheck));
        return;
    }
    item->shown.check = static_cast<xphost::MenuCheck>(inCheck);
}

void XPLMCheckMenuItemState(XPLMMenuID inMenu, int index, XPLMMenuCheck* outCheck) {
    xphost::internal::CheckMainThread("XPLMCheckMenuItemState");
    std::lock_guard<std::mutex> lock(menus_mutex);
    const MenuItem* item = ItemOrRecorded("XPLMCheckMenuItemState", inMenu, index);
    if (item == nullptr) {
        return;
    }
    if (outCheck == nullptr) {
        xphost::internal::RecordMenuMismatch("XPLMCheckMenuItemState", "without an output");
        return;
    }
    *outCheck = static_cast<XPLMMenuCheck>(item->shown.check);
}

void XPLMEnableMenuItem(XPLMMenuID inMenu, int index, int enabled) {
    xphost::internal::CheckMainThread("XPLMEnableMenuItem");
    std::lock_guard<std::mutex> lock(menus_mutex);
    if (MenuItem* item = ItemOrRecorded("XPLMEnableMenuItem", inMenu, index)) {
        item->shown.enabled = enabled != 0;
    }
}

void XPLMRemoveMenuItem(XPLMMenuID inMenu, int inIndex) {
    xphost::internal::CheckMainThread("XPLMRemoveMenuItem");
    std::lock_guard<std::mutex> lock(menus_mutex);
    if (ItemOrRecorded("XPLMRemoveMenuItem", inMenu, inIndex) != nullptr) {
        Menu* menu = Known(inMenu);
        const auto removed = menu->items.begin() + inIndex;
        DetachSubmenus(removed, removed + 1);
        menu->items.erase(removed);
    }
}

namespace xphost {

bool operator==(const MenuItemState& left, const MenuItemState& right) {
    return left.text == right.text && left.separator == right.separator &&
           left.enabled == right.enabled && left.check == right.check;
}

std::optional<std::vector<MenuItemState>> MenuItemStates(const std::vector<std::string>& path) {
    std::lock_guard<std::mutex> lock(menus_mutex);
    const Menu* menu = Walk(path.begin(), path.end()).menu;
    if (menu == nullptr) {
        return std::nullopt;
    }
    std::vector<MenuItemState> states;
    for (const MenuItem& item : menu->items) {
        states.push_back(item.shown);
    }
    return states;
}

std::vector<std::string> MenuItems(const std::vector<std::string>& path) {
    std::vector<std::string> texts;
    for (const MenuItemState& item : MenuItemStates(path).value_or(std::vector<MenuItemState>{})) {
        texts.push_back(item.separator ? "" : item.text);
    }
    return texts;
}

MenuChoice ChooseMenuItem(const std::vector<std::string>& path) {
    if (path.empty()) {
        return MenuChoice::NoSuchItem;
    }
    XPLMMenuHandler_f handler = nullptr;
    void* menu_ref = nullptr;
    void* item_ref = nullptr;
    {
        std::lock_guard<std::mutex> lock(menus_mutex);
        const WalkEnd end = Walk(path.begin(), path.end() - 1);
        const MenuItem* item = end.menu == nullptr ? nullptr : FindItem(*end.menu, path.back());
        if (item == nullptr) {
            return MenuChoice::NoSuchItem;
        }
        if (end.greyed || !item->shown.enabled) {
            return MenuChoice::Greyed;
        }
        // The Plugins menu has no handler: its items only open their submenus.
        handler = end.menu->handler;
        menu_ref = end.menu->ref;
        item_ref = item->ref;
    }
    if (handler != nullptr) {
        handler(menu_ref, item_ref);
    }
    return MenuChoice::Chosen;
}

namespace internal {

void ResetMenus() {
    std::lock_guard<std::mutex> lock(menus_mutex);
    plugins_menu.items.clear();
    submenus.clear();
}

}  // namespace internal

}  // namespace xphost
