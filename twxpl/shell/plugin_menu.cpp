#include "shell/plugin_menu.h"

#include <cstring>
#include <exception>

#include "XPLMMenus.h"
#include "protocol/server.h"
#include "shell/server_control.h"
#include "support/log.h"

namespace {

int menuRoot = -1;
XPLMMenuID twMenu = nullptr;

// Item references are compared as texts, not as addresses.
constexpr char kStartReference[] = "TWSERVER_START";
constexpr char kStopReference[] = "TWSERVER_STOP";

void twMenuHandler(void*, void* itemRef) {
    if (itemRef == nullptr) {
        return;
    }
    const char* reference = static_cast<const char*>(itemRef);
    try {
        if (std::strcmp(reference, kStartReference) == 0) {
            StartServerWithSettingsFile();
        }
        if (std::strcmp(reference, kStopReference) == 0) {
            StopServer();
        }
    } catch (const std::exception& failure) {
        Log("TW: menu action failed: %s\n", failure.what());
    } catch (...) {
        Log("TW: menu action failed\n");
    }
}

}  // namespace

void BuildPluginMenu() {
    menuRoot = XPLMAppendMenuItem(XPLMFindPluginsMenu(), "Tarnwing Server", nullptr, 1);
    twMenu = XPLMCreateMenu("Settings", XPLMFindPluginsMenu(), menuRoot, twMenuHandler, nullptr);
    XPLMAppendMenuItem(twMenu, "Start server", const_cast<char*>(kStartReference), 1);
    XPLMAppendMenuItem(twMenu, "Stop server", const_cast<char*>(kStopReference), 1);
}

void DestroyPluginMenu() {
    XPLMDestroyMenu(twMenu);
    twMenu = nullptr;
}
