// A plugin whose menu, Plugins > "Tarnwing Server", holds every kind of item X-Plane shows: plain,
// with a lit or an unlit mark, greyed, and a separator. Choosing an item logs "chosen: TEXT" and
// flips its mark when it has one, as a setting's item does. Loaded by twxpl-sim for the tests of
// its menu console.
#include <cstring>

#include "XPLMDefs.h"
#include "XPLMMenus.h"
#include "XPLMUtilities.h"

namespace {

struct Item {
    const char* text;  // null: a separator
    XPLMMenuCheck check;
    bool enabled;
};

Item items[] = {
    {"Plain item", xplm_Menu_NoCheck, true},   {"Lit mark", xplm_Menu_Checked, true},
    {"Unlit mark", xplm_Menu_Unchecked, true}, {nullptr, xplm_Menu_NoCheck, true},
    {"Greyed item", xplm_Menu_NoCheck, false}, {"Greyed lit mark", xplm_Menu_Checked, false},
};

XPLMMenuID menu = nullptr;

void Chosen(void*, void* item_ref) {
    const Item& item = *static_cast<const Item*>(item_ref);
    XPLMDebugString("chosen: ");
    XPLMDebugString(item.text);
    XPLMDebugString("\n");
    const int index = static_cast<int>(&item - items);
    XPLMMenuCheck check = xplm_Menu_NoCheck;
    XPLMCheckMenuItemState(menu, index, &check);
    if (check != xplm_Menu_NoCheck) {
        XPLMCheckMenuItem(menu, index,
                          check == xplm_Menu_Checked ? xplm_Menu_Unchecked : xplm_Menu_Checked);
    }
}

}  // namespace

PLUGIN_API int XPluginStart(char* outName, char* outSig, char* outDesc) {
    std::strcpy(outName, "Menu items");
    std::strcpy(outSig, "com.tarnwing.twxpl.test.menu");
    std::strcpy(outDesc, "Every kind of menu item");
    XPLMMenuID plugins = XPLMFindPluginsMenu();
    menu =
        XPLMCreateMenu("Tarnwing Server", plugins,
                       XPLMAppendMenuItem(plugins, "Tarnwing Server", nullptr, 1), Chosen, nullptr);
    for (Item& item : items) {
        if (item.text == nullptr) {
            XPLMAppendMenuSeparator(menu);
            continue;
        }
        const int index = XPLMAppendMenuItem(menu, item.text, &item, 1);
        XPLMCheckMenuItem(menu, index, item.check);
        XPLMEnableMenuItem(menu, index, item.enabled ? 1 : 0);
    }
    return 1;
}

PLUGIN_API void XPluginStop(void) {
    XPLMDestroyMenu(menu);
}

PLUGIN_API int XPluginEnable(void) {
    return 1;
}

PLUGIN_API void XPluginDisable(void) {}

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID, int, void*) {}
