#include "server_menu.h"

#include "output.h"
#include "xplm/host_control.h"

namespace sim {

namespace {

constexpr char kPluginMenuItem[] = "Tarnwing Server";

}  // namespace

void ChooseServerMenuItem(const std::string& item) {
    Report("menu: " + item);
    if (!xphost::ChooseMenuItem({kPluginMenuItem, item})) {
        Report(std::string("the plugin has no menu item ") + kPluginMenuItem + " > " + item);
    }
}

}  // namespace sim
