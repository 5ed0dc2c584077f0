#include "server_menu.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "output.h"
#include "xplm/host_control.h"

namespace sim {

namespace {

constexpr char kPluginMenuItem[] = "Tarnwing Server";

std::string Shown(const xphost::MenuItemState& item) {
    if (item.separator) {
        return "----";
    }
    std::string shown = item.text;
    if (item.check == xphost::MenuCheck::Checked) {
        shown += " [checked]";
    } else if (item.check == xphost::MenuCheck::Unchecked) {
        shown += " [unchecked]";
    }
    if (!item.enabled) {
        shown += " [greyed]";
    }
    return shown;
}

}  // namespace

void ShowServerMenu() {
    const std::optional<std::vector<xphost::MenuItemState>> items =
        xphost::MenuItemStates({kPluginMenuItem});
    if (!items) {
        Report(std::string("the plugin has no menu ") + kPluginMenuItem);
        return;
    }
    if (items->empty()) {
        Report(std::string("the menu ") + kPluginMenuItem + " is empty");
    }
    for (const xphost::MenuItemState& item : *items) {
        Report("menu item: " + Shown(item));
    }
}

// A stop that waits for the HTTP library's threads shows in the time taken as a stalled frame.
void ChooseServerMenuItem(const std::string& item) {
    Report("menu: " + item);
    const auto start = std::chrono::steady_clock::now();
    const xphost::MenuChoice choice = xphost::ChooseMenuItem({kPluginMenuItem, item});
    if (choice == xphost::MenuChoice::NoSuchItem) {
        Report(std::string("the plugin has no menu item ") + kPluginMenuItem + " > " + item);
        return;
    }
    if (choice == xphost::MenuChoice::Greyed) {
        Report(item + " is greyed; nothing happens");
        return;
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    char line[96];
    std::snprintf(line, sizeof line, "%s took %.1f ms", item.c_str(), took.count());
    Report(line);
}

}  // namespace sim
