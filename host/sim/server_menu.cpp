/*
 * Shows and works the plugin's menu through the host's menu calls: ShowServerMenu reads the item
 * states under the plugin's menu entry and reports one line for each, while ChooseServerMenuItem
 * has the host click an item inside TimePluginCall and reports the outcome.
 */
#include "server_menu.h"

#include <optional>
#include <vector>

#include "output.h"
#include "plugin_time.h"
#include "xplm/host_control.h"

namespace sim {

namespace {

constexpr char kPluginMenuItem[] = "Tarnwing Server";

// A separator shows only as dashes; otherwise any mark comes before the greyed note, as in "Stop
// [checked] [greyed]".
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
    // An empty menu is reported, and the loop below then adds nothing.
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
    xphost::MenuChoice choice = xphost::MenuChoice::NoSuchItem;
    // The lambda writes choice by reference, so the click's outcome is known once the timed call
    // returns.
    const auto took = TimePluginCall([&] {
        choice = xphost::ChooseMenuItem({kPluginMenuItem, item});
    });
    if (choice == xphost::MenuChoice::NoSuchItem) {
        Report(std::string("the plugin has no menu item ") + kPluginMenuItem + " > " + item);
    } else if (choice == xphost::MenuChoice::Greyed) {
        Report(item + " is greyed; nothing happens");
    } else {
        ReportTook(item, took);
    }
}

}  // namespace sim
