// What the pilot types into the app: an address of this computer and the server's port.
#pragma once

#include <string>
#include <vector>

#include "settings/server_port.h"
#include "support/network_addresses.h"

// "Apps connect to 192.168.1.20 port 1234" ("[2001:db8::20]" for IPv6), one line per address of
// `addresses` that other devices can reach and a socket of `listening` (its port the one the
// server really got) accepts: of the socket's family, and the socket's own address when it has
// one. The address of the default route comes first: the one that works. Never a loopback or IPv6
// link-local address, nor one of an adapter that is not running. Addresses of VPNs and of
// adapters for virtual machines are offered only when nothing else is, and then say so
// ("... port 1234 (VPN adapter)"). Without any address one line says why apps cannot connect:
// the sockets are for this computer only, the network has no address of their family, or there
// is no network at all. Any thread.
std::vector<std::string> AddressLines(const std::vector<NetworkAddress>& addresses,
                                      const std::vector<ListeningEntry>& listening);
