#include "server_menu.h"

#include <chrono>
#include <cstdio>

#include "output.h"
#include "xplm/host_control.h"

namespace sim {

namespace {

constexpr char kPluginMenuItem[] = "Tarnwing Server";

}  // namespace

// Reports how long the plugin held the main thread for the item: a stop that waits for the HTTP
// library's threads shows here as a stalled frame.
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
