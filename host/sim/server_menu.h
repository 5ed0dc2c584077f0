// The plugin's menu as a pilot uses it: Plugins > "Tarnwing Server" > item. Main thread only.
#pragma once

#include <string>

namespace sim {

// Reports the choice, then has the host call the plugin's menu handler for "Start server" or
// "Stop server"; reports it when the plugin has no such item.
void ChooseServerMenuItem(const std::string& item);

}  // namespace sim
