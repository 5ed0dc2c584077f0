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

namespace {

struct Menu;

struct MenuItem {
    std::string text;
    void* ref = nullptr;
    Menu* submenu = nullptr;
};

// A menu's address is its XPLMMenuID.
struct Menu {
    XPLMMenuHandler_f handler = nullptr;
    void* ref = nullptr;
    Menu* parent = nullptr;
    int parent_item = -1;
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

// The first item with that text, or null. Called with menus_mutex held.
MenuItem* FindItem(Menu& menu, const std::string& text) {
    const auto found = std::find_if(menu.items.begin(), menu.items.end(),
                                    [&](const MenuItem& item) { return item.text == text; });
    return found == menu.items.end() ? nullptr : &*found;
}

// The menu reached from the Plugins menu through the items named by `path`, or null.
// Called with menus_mutex held.
Menu* Walk(std::vector<std::string>::const_iterator first,
           std::vector<std::string>::const_iterator last) {
    Menu* menu = &plugins_menu;
    for (auto name = first; name != last; ++name) {
        MenuItem* item = FindItem(*menu, *name);
        if (item == nullptr || item->submenu == nullptr) {
            return nullptr;
        }
        menu = item->submenu;
    }
    return menu;
}

// Removes a submenu and the submenus under its items; its parent item stays, without submenu.
// Called with menus_mutex held.
void Destroy(Menu* menu) {
    for (MenuItem& item : menu->items) {
        if (item.submenu != nullptr) {
            Destroy(item.submenu);
        }
    }
    menu->parent->items[static_cast<std::size_t>(menu->parent_item)].submenu = nullptr;
    submenus.erase(std::find_if(
        submenus.begin(), submenus.end(),
        [menu](const std::unique_ptr<Menu>& candidate) { return candidate.get() == menu; }));
}

}  // namespace

XPLMMenuID XPLMFindPluginsMenu(void) {
    xphost::internal::CheckMainThread("XPLMFindPluginsMenu");
    return &plugins_menu;
}

int XPLMAppendMenuItem(XPLMMenuID inMenu, const char* inItemName, void* inItemRef,
                       int /*inDeprecatedAndIgnored*/) {
    xphost::internal::CheckMainThread("XPLMAppendMenuItem");
    std::lock_guard<std::mutex> lock(menus_mutex);
    Menu* menu = Known(inMenu);
    if (menu == nullptr || inItemName == nullptr) {
        return -1;
    }
    menu->items.push_back(MenuItem{inItemName, inItemRef, nullptr});
    return static_cast<int>(menu->items.size()) - 1;
}

// The host models no menu bar: a submenu needs a parent item that has none yet.
XPLMMenuID XPLMCreateMenu(const char* /*inName*/, XPLMMenuID inParentMenu, int inParentItem,
                          XPLMMenuHandler_f inHandler, void* inMenuRef) {
    xphost::internal::CheckMainThread("XPLMCreateMenu");
    std::lock_guard<std::mutex> lock(menus_mutex);
    Menu* parent = Known(inParentMenu);
    if (parent == nullptr || inParentItem < 0 ||
        static_cast<std::size_t>(inParentItem) >= parent->items.size()) {
        return nullptr;
    }
    MenuItem& parent_item = parent->items[static_cast<std::size_t>(inParentItem)];
    if (parent_item.submenu != nullptr) {
        return nullptr;
    }
    auto menu = std::make_unique<Menu>();
    menu->handler = inHandler;
    menu->ref = inMenuRef;
    menu->parent = parent;
    menu->parent_item = inParentItem;
    parent_item.submenu = menu.get();
    submenus.push_back(std::move(menu));
    return parent_item.submenu;
}

// The Plugins menu itself is the simulator's and stays.
void XPLMDestroyMenu(XPLMMenuID inMenuID) {
    xphost::internal::CheckMainThread("XPLMDestroyMenu");
    std::lock_guard<std::mutex> lock(menus_mutex);
    Menu* menu = Known(inMenuID);
    if (menu != nullptr && menu != &plugins_menu) {
        Destroy(menu);
    }
}

namespace xphost {

std::vector<std::string> MenuItems(const std::vector<std::string>& path) {
    std::lock_guard<std::mutex> lock(menus_mutex);
    std::vector<std::string> texts;
    if (const Menu* menu = Walk(path.begin(), path.end())) {
        for (const MenuItem& item : menu->items) {
            texts.push_back(item.text);
        }
    }
    return texts;
}

// An item of the Plugins menu itself only opens its submenu: that menu has no handler to call.
bool ChooseMenuItem(const std::vector<std::string>& path) {
    if (path.empty()) {
        return false;
    }
    XPLMMenuHandler_f handler = nullptr;
    void* menu_ref = nullptr;
    void* item_ref = nullptr;
    {
        std::lock_guard<std::mutex> lock(menus_mutex);
        Menu* menu = Walk(path.begin(), path.end() - 1);
        const MenuItem* item = menu == nullptr ? nullptr : FindItem(*menu, path.back());
        if (item == nullptr) {
            return false;
        }
        handler = menu->handler;
        menu_ref = menu->ref;
        item_ref = item->ref;
    }
    if (handler != nullptr) {
        handler(menu_ref, item_ref);
    }
    return true;
}

namespace internal {

void ResetMenus() {
    std::lock_guard<std::mutex> lock(menus_mutex);
    plugins_menu.items.clear();
    submenus.clear();
}

}  // namespace internal

}  // namespace xphost
