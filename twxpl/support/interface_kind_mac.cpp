#include <net/if.h>

#include "support/interface_kind.h"

// macOS has no file system of its interfaces; their names say what they are.
AdapterKind InterfaceKind(const std::string& name, unsigned int flags) {
    MacAdapter adapter;
    adapter.name = name;
    adapter.running = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0;
    adapter.point_to_point = (flags & IFF_POINTOPOINT) != 0;
    return MacAdapterKind(adapter);
}
