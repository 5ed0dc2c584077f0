// Windows' list of network adapters and the adapter of the default route, for the address lines
// and the firewall check. Any thread.
#pragma once

// Windows wants the sockets header before any other of its own.
#include <winsock2.h>

#include <iphlpapi.h>

#include <string>
#include <vector>

#include "support/adapter_kind.h"

// GetAdaptersAddresses' list with `flags` (GAA_FLAG_*), every address family; the entries are
// linked from the buffer's start (an IP_ADAPTER_ADDRESSES). Empty when Windows gives none.
std::vector<unsigned char> AdapterList(ULONG flags);

// The index of the adapter the default route leaves by; 0 (no adapter's) without one.
DWORD DefaultRouteAdapter();

AdapterKind KindOf(const IP_ADAPTER_ADDRESSES& adapter);

// A text of Windows' own (an adapter's name), UTF-8; empty for none.
std::string Utf8(const wchar_t* text);
