// The kind of a network interface of a POSIX system, by that system's own means. Any thread.
#pragma once

#include <string>

#include "support/adapter_kind.h"

// `name` and `flags` as getifaddrs gives them.
AdapterKind InterfaceKind(const std::string& name, unsigned int flags);
