// The plugin's submenu under X-Plane's Plugins menu: "Tarnwing Server" > "Start server" /
// "Stop server". Main thread only.
#pragma once

void BuildPluginMenu();
void DestroyPluginMenu();
