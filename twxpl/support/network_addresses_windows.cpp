// Windows wants the sockets header before any other of its own.
#include <winsock2.h>

#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/network_addresses.h"
#include "support/utf16.h"

namespace {

static_assert(kWindowsPpp == IF_TYPE_PPP && kWindowsVirtual == IF_TYPE_PROP_VIRTUAL &&
                  kWindowsTunnel == IF_TYPE_TUNNEL,
              "the adapter rules read Windows' own interface types");

std::string Utf8(const wchar_t* text) {
    std::u16string utf16;
    for (; text != nullptr && *text != L'\0'; ++text) {
        utf16.push_back(static_cast<char16_t>(*text));
    }
    return Utf16ToUtf8(utf16);
}

AdapterKind KindOf(const IP_ADAPTER_ADDRESSES& adapter) {
    WindowsAdapter facts;
    facts.type = adapter.IfType;
    facts.up = adapter.OperStatus == IfOperStatusUp;
    facts.friendly_name = Utf8(adapter.FriendlyName);
    facts.description = Utf8(adapter.Description);
    return WindowsAdapterKind(facts);
}

// The index of the adapter the default route leaves by; 0 (no adapter's) without one.
DWORD DefaultRouteAdapter() {
    sockaddr_in outside{};
    outside.sin_family = AF_INET;
    std::memcpy(&outside.sin_addr, kOutsideAddress, sizeof(kOutsideAddress));
    DWORD index = 0;
    if (GetBestInterfaceEx(reinterpret_cast<sockaddr*>(&outside), &index) != NO_ERROR) {
        return 0;
    }
    return index;
}

}  // namespace

std::vector<NetworkAddress> LocalAddresses() {
    std::vector<NetworkAddress> addresses;
    constexpr ULONG kFlags =
        GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // The list can grow between the call that sizes it and the one that fills it.
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result =
            GetAdaptersAddresses(AF_UNSPEC, kFlags, nullptr,
                                 reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result != NO_ERROR) {
        return addresses;
    }
    const DWORD default_route = DefaultRouteAdapter();
    for (const IP_ADAPTER_ADDRESSES* adapter =
             reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data());
         adapter != nullptr; adapter = adapter->Next) {
        const AdapterKind kind = KindOf(*adapter);
        for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress;
             unicast != nullptr; unicast = unicast->Next) {
            const sockaddr* address = unicast->Address.lpSockaddr;
            if (address == nullptr) {
                continue;
            }
            if (address->sa_family == AF_INET) {
                NetworkAddress found = NetworkAddressOf(
                    false, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, kind);
                found.default_route = default_route != 0 && adapter->IfIndex == default_route;
                addresses.push_back(std::move(found));
            } else if (address->sa_family == AF_INET6) {
                addresses.push_back(NetworkAddressOf(
                    true, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, kind));
            }
        }
    }
    return addresses;
}
