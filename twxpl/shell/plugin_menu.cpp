/*
 * Keeps the submenu's X-Plane handle and the indexes of the two items that are renamed later. The
 * items are rebuilt whole for each server state, and clicks are dispatched by comparing the
 * reference texts. BuildPluginMenu must run first: until it sets `twMenu`, every show call does
 * nothing. DestroyPluginMenu puts that state back.
 */
#include "shell/plugin_menu.h"

#include <cstring>
#include <exception>

#include "XPLMMenus.h"
#include "protocol/server.h"
#include "shell/server_control.h"
#include "support/log.h"

namespace {

// The "Tarnwing Server" item in X-Plane's Plugins menu; -1 before BuildPluginMenu.
int menuRoot = -1;
XPLMMenuID twMenu = nullptr;
// Item indexes, reset to -1 on every rebuild and destroy, since clearing the items invalidates
// them.
int connection_item = -1;  // while shown
int refused_item = -1;     // while shown

// Item references are compared as texts, not as addresses.
constexpr char kStartReference[] = "TWSERVER_START";
constexpr char kStopReference[] = "TWSERVER_STOP";
constexpr char kAutostartReference[] = "TWSERVER_AUTOSTART";

// Informing items are appended with a null reference and greyed, so a null reference is ignored.
// The three comparisons are independent; the references differ, so at most one matches. Exceptions
// are caught here because X-Plane calls this.
void twMenuHandler(void*, void* itemRef) {
    if (itemRef == nullptr) {
        return;
    }
    const char* reference = static_cast<const char*>(itemRef);
    try {
        if (std::strcmp(reference, kStartReference) == 0) {
            StartServerFromMenu();
        }
        if (std::strcmp(reference, kStopReference) == 0) {
            StopServerFromMenu();
        }
        if (std::strcmp(reference, kAutostartReference) == 0) {
            ToggleAutostart();
        }
    } catch (const std::exception& failure) {
        Log("TW: menu action failed: %s\n", failure.what());
    } catch (...) {
        Log("TW: menu action failed\n");
    }
}

int AppendItem(const char* text, const char* reference) {
    // XPLM takes the reference as `void*`. It is only ever read back with strcmp, never written.
    return XPLMAppendMenuItem(twMenu, text, const_cast<char*>(reference), 1);
}

}  // namespace

void BuildPluginMenu() {
    // The root item has no reference. The submenu hangs from it and starts in the stopped state
    // with no lines.
    menuRoot = XPLMAppendMenuItem(XPLMFindPluginsMenu(), "Tarnwing Server", nullptr, 1);
    twMenu = XPLMCreateMenu("Settings", XPLMFindPluginsMenu(), menuRoot, twMenuHandler, nullptr);
    ShowMenuState(false, false, {}, "");
}

void ShowMenuState(bool running, bool autostart, const std::vector<std::string>& address_lines,
                   const std::string& connection) {
    if (twMenu == nullptr) {
        return;
    }
    // Rebuilt whole: the number of address lines changes with the state.
    XPLMClearAllMenuItems(twMenu);
    connection_item = -1;
    refused_item = -1;
    // Start is enabled only while the server is stopped, Stop only while it runs.
    XPLMEnableMenuItem(twMenu, AppendItem("Start server", kStartReference), running ? 0 : 1);
    XPLMEnableMenuItem(twMenu, AppendItem("Stop server", kStopReference), running ? 1 : 0);
    XPLMCheckMenuItem(twMenu, AppendItem("Start with X-Plane", kAutostartReference),
                      autostart ? xplm_Menu_Checked : xplm_Menu_Unchecked);
    // A separator appears only when something follows it. While stopped, the one line is a refused
    // start's reason: separator, one greyed line, no connection item.
    if (running || !address_lines.empty()) {
        XPLMAppendMenuSeparator(twMenu);
        for (const std::string& line : address_lines) {
            XPLMEnableMenuItem(twMenu, AppendItem(line.c_str(), nullptr), 0);
        }
    }
    if (running) {
        // The connection item comes last, so ShowRefused can append directly below it.
        connection_item = AppendItem(connection.c_str(), nullptr);
        XPLMEnableMenuItem(twMenu, connection_item, 0);
    }
}

void ShowConnection(const std::string& connection) {
    if (twMenu != nullptr && connection_item >= 0) {
        XPLMSetMenuItemName(twMenu, connection_item, connection.c_str(), 1);
    }
}

// Appended after the connection item, the last one, once there is a refusal to show.
void ShowRefused(const std::string& refused) {
    if (twMenu == nullptr || connection_item < 0 || refused.empty()) {
        return;
    }
    // The first refusal appends an item; later ones rename it, so there is at most one until the
    // next rebuild.
    if (refused_item < 0) {
        refused_item = AppendItem(refused.c_str(), nullptr);
        XPLMEnableMenuItem(twMenu, refused_item, 0);
    } else {
        XPLMSetMenuItemName(twMenu, refused_item, refused.c_str(), 1);
    }
}

void DestroyPluginMenu() {
    // Indexes are reset too, so ShowConnection and ShowRefused do nothing after this.
    if (twMenu != nullptr) {
        XPLMDestroyMenu(twMenu);
        twMenu = nullptr;
        connection_item = -1;
        refused_item = -1;
    }
}
