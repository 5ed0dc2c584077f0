// The plugin's submenu under X-Plane's Plugins menu, "Tarnwing Server": "Start server" (greyed
// while the server runs), "Stop server" (greyed while it is stopped), "Start with X-Plane" with a
// check mark, and while the server runs the addresses the apps connect to and whether an app has
// connected (and which device allowed_clients refused), greyed: they only inform (as does, while
// it is stopped, why a start was refused). Main thread only.
#pragma once

#include <string>
#include <vector>

void BuildPluginMenu();
void DestroyPluginMenu();

// Shows the server's state in the submenu: the address lines when there are any (while it is
// stopped, the reason a start was refused), the connection item only while it runs.
void ShowMenuState(bool running, bool autostart, const std::vector<std::string>& address_lines,
                   const std::string& connection);

// Renames the connection item; nothing while it is not shown.
void ShowConnection(const std::string& connection);

// Shows `refused` in an item below the connection item, or renames that item; nothing while the
// connection item is not shown, or for an empty text. ShowMenuState takes the item away.
void ShowRefused(const std::string& refused);
