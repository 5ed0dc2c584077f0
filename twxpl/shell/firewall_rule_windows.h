// One of Windows Firewall's rules as the firewall check judges it. Any thread.
#pragma once

#include <netfw.h>
#include <objbase.h>

#include <optional>
#include <string>

#include "shell/firewall_advice.h"

// The rule's fields, `program` being X-Plane's path made comparable (ComparablePath); for an
// outbound rule only its direction, no other field counting. None when a field cannot be read.
std::optional<FirewallRule> ReadRule(INetFwRule& from, const std::wstring& program);
