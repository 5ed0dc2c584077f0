// What the system tells, without administrator rights, of the firewall between the tablets and
// the server. The system's answers can take a while (hundreds of firewall rules), so the reading
// is for a thread of the plugin's own, never the simulator's main thread.
#pragma once

#include <functional>
#include <optional>

#include "shell/firewall_advice.h"

// Windows: the category and name of the network the default route uses, and what Windows
// Firewall does on that network's profile: whether it is on, whether it blocks all incoming
// connections, its default for them, and its rules (read only, never changed). COM is
// initialised for the reading and released before this returns, on the calling thread.
// `stopping` is asked between the rules: once it says true, the reading ends without the rules.
// Other systems: none, as there is nothing a plugin could read reliably (see the file of each).
std::optional<FirewallFacts> ReadFirewallFacts(const std::function<bool()>& stopping);
