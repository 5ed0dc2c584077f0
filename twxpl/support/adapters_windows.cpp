/*
 * Wraps the IP Helper calls used by the adapter rules: AdapterList fetches the raw adapter buffer,
 * DefaultRouteAdapter asks which interface reaches an outside IPv4 address, and KindOf turns one
 * entry's type, status and UTF-16 names into a WindowsAdapter for WindowsAdapterKind.
 */
#include "support/adapters_windows.h"

#include <ws2tcpip.h>

#include <cstring>

#include "support/network_addresses.h"
#include "support/utf16.h"

namespace {

static_assert(kWindowsPpp == IF_TYPE_PPP && kWindowsVirtual == IF_TYPE_PROP_VIRTUAL &&
                  kWindowsTunnel == IF_TYPE_TUNNEL,
              "the adapter rules read Windows' own interface types");

}  // namespace

std::vector<unsigned char> AdapterList(ULONG flags) {
    // Only a first guess: on ERROR_BUFFER_OVERFLOW Windows writes the size it needs into `size`,
    // so the next attempt resizes to that, with at most three calls in all.
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // The list can grow between the call that sizes it and the one that fills it.
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result =
            GetAdaptersAddresses(AF_UNSPEC, flags, nullptr,
                                 reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result != NO_ERROR) {
        buffer.clear();
    }
    return buffer;
}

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

AdapterKind KindOf(const IP_ADAPTER_ADDRESSES& adapter) {
    WindowsAdapter facts;
    facts.type = adapter.IfType;
    facts.up = adapter.OperStatus == IfOperStatusUp;
    facts.friendly_name = Utf8(adapter.FriendlyName);
    facts.description = Utf8(adapter.Description);
    return WindowsAdapterKind(facts);
}

std::string Utf8(const wchar_t* text) {
    std::u16string utf16;
    // A null pointer gives the empty text; wchar_t holds UTF-16 on Windows, so each unit is copied
    // as it is.
    for (; text != nullptr && *text != L'\0'; ++text) {
        utf16.push_back(static_cast<char16_t>(*text));
    }
    return Utf16ToUtf8(utf16);
}
