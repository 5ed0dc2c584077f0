// The plugin's menu as a pilot sees and uses it: Plugins > "Tarnwing Server" > item. Main thread
// only.
#pragma once

#include <string>

namespace sim {

// One line per item, as X-Plane shows it: "sim: menu item: TEXT", then " [checked]" or
// " [unchecked]" for a mark and " [greyed]" for a disabled item; "sim: menu item: ----" for a
// separator.
void ShowServerMenu();

// Reports the choice ("sim: menu: TEXT"), then has the host click the item of that whole text
// and reports how long the plugin held the main thread for it; or that the item is greyed and
// nothing happened, or that the plugin has no such item.
void ChooseServerMenuItem(const std::string& item);

}  // namespace sim
