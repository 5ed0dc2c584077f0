// What the pilot types into the app: the machine's address and the server's port.
#pragma once

#include <string>
#include <vector>

#include "support/network_addresses.h"

// "Apps connect to 192.168.1.20 port 1234", one line per address that other devices can reach;
// the loopback address only when there is no other; "no network" when there is no address. Any
// thread.
std::vector<std::string> AddressLines(const std::vector<NetworkAddress>& addresses, int port);
