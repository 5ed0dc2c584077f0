/*
 * Gathers FirewallFacts for ReadFirewallFacts in a fixed order: the adapter the default route
 * leaves by, then a COM apartment, then the name and category of that adapter's network from the
 * network list, then Windows Firewall's settings and inbound rules for that category's profile.
 * Each step that fails adds a line to `unread` and leaves its fields missing, and a later step
 * that needs them is skipped. Picking the profile needs the category, so ReadFirewall runs only
 * once ReadNetwork has set it. The COM objects live in Com wrappers inside ReadNetwork and
 * ReadFirewall, so they are released before the apartment ends.
 */
#include "support/adapters_windows.h"

#include <objbase.h>
#include <oleauto.h>
// The network list's and the firewall's class and interface ids, defined here.
#include <initguid.h>
#include <netfw.h>
#include <netlistmgr.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/com_windows.h"
#include "shell/firewall_facts.h"
#include "shell/firewall_program_windows.h"
#include "shell/firewall_rule_windows.h"

namespace {

// Formats the result as "0x" and eight hex digits, as in "0x80004001": eleven bytes with the
// terminator, within the sixteen given.
std::string Why(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
    return text;
}

// "the network's category (0x80004001)": what `result` left unread, unless it succeeded.
bool Read(HRESULT result, const char* what, FirewallFacts& facts) {
    if (SUCCEEDED(result)) {
        return true;
    }
    facts.unread.push_back(std::string(what) + " (" + Why(result) + ")");
    return false;
}

struct RouteAdapter {
    GUID id{};
    std::string name;  // "Wi-Fi"
    NetworkMedium medium = NetworkMedium::Ethernet;
};

// The adapter the default route leaves by, when it is one a tablet can be on.
std::optional<RouteAdapter> DefaultRouteNetworkAdapter(FirewallFacts& facts) {
    // An index of 0 is taken to mean that no default route exists.
    const DWORD index = DefaultRouteAdapter();
    if (index == 0) {
        facts.unread.push_back("the network of the default route (there is no default route)");
        return std::nullopt;
    }
    // Only each adapter's index, names and type are used, so its address lists are skipped.
    const std::vector<unsigned char> list =
        AdapterList(GAA_FLAG_SKIP_UNICAST | GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST |
                    GAA_FLAG_SKIP_DNS_SERVER);
    // An empty list starts no walk and ends at "its adapter is not listed".
    for (const IP_ADAPTER_ADDRESSES* adapter =
             list.empty() ? nullptr : reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(list.data());
         adapter != nullptr; adapter = adapter->Next) {
        if (adapter->IfIndex != index) {
            continue;
        }
        RouteAdapter found;
        found.name = Utf8(adapter->FriendlyName);
        // For a VPN or virtual adapter, nothing is read beyond this point: the category stays
        // missing, so AdviseOnFirewall says nothing.
        if (KindOf(*adapter) != AdapterKind::Network) {
            facts.unread.push_back("the network of the default route (it leaves by " + found.name +
                                   ", a VPN or virtual adapter)");
            return std::nullopt;
        }
        // AdapterName is the adapter's GUID in text. It is widened byte by byte, which only suits
        // ASCII text.
        const std::string id = adapter->AdapterName == nullptr ? "" : adapter->AdapterName;
        const std::wstring wide_id(id.begin(), id.end());
        if (!Read(IIDFromString(wide_id.c_str(), &found.id), "the default route adapter's id",
                  facts)) {
            return std::nullopt;
        }
        // Only IEEE 802.11 counts as Wi-Fi. Every other type is reported as Ethernet, and this
        // choice decides which Settings page a warning names.
        found.medium =
            adapter->IfType == IF_TYPE_IEEE80211 ? NetworkMedium::WiFi : NetworkMedium::Ethernet;
        return found;
    }
    facts.unread.push_back("the network of the default route (its adapter is not listed)");
    return std::nullopt;
}

// The name and category of the network the adapter is connected to.
void ReadNetwork(const RouteAdapter& adapter, FirewallFacts& facts) {
    Com<INetworkListManager> networks;
    if (!Read(CoCreateInstance(CLSID_NetworkListManager, nullptr, CLSCTX_ALL,
                               IID_INetworkListManager, networks.OutVoid()),
              "the network list", facts)) {
        return;
    }
    Com<IEnumNetworkConnections> connections;
    if (!Read(networks->GetNetworkConnections(connections.Out()), "the network connections",
              facts)) {
        return;
    }
    for (;;) {
        Com<INetworkConnection> connection;
        ULONG fetched = 0;
        // The walk ends at S_FALSE, and also at any error or empty fetch. An enumeration that
        // fails midway therefore ends as "not in the network list".
        if (connections->Next(1, connection.Out(), &fetched) != S_OK || fetched != 1) {
            break;
        }
        GUID id{};
        // A connection whose adapter id cannot be read is passed over silently, not logged.
        if (FAILED(connection->GetAdapterId(&id)) || !IsEqualGUID(id, adapter.id)) {
            continue;
        }
        Com<INetwork> network;
        if (!Read(connection->GetNetwork(network.Out()), "the network of the default route",
                  facts)) {
            return;
        }
        // A name that cannot be read leaves network_name empty but still lets the category be
        // read. NetworkText then says "this computer's Wi-Fi".
        Bstr name;
        if (Read(network->GetName(name.Out()), "the network's name", facts)) {
            facts.network_name = name.Text();
        }
        NLM_NETWORK_CATEGORY category = NLM_NETWORK_CATEGORY_PUBLIC;
        if (Read(network->GetCategory(&category), "the network's category", facts)) {
            switch (category) {
                case NLM_NETWORK_CATEGORY_PUBLIC:
                    facts.category = NetworkCategory::Public;
                    break;
                case NLM_NETWORK_CATEGORY_PRIVATE:
                    facts.category = NetworkCategory::Private;
                    break;
                case NLM_NETWORK_CATEGORY_DOMAIN_AUTHENTICATED:
                    facts.category = NetworkCategory::Domain;
                    break;
                // A category value outside the three known ones is logged by its number, and the
                // category stays missing.
                default:
                    facts.unread.push_back("the network's category (" +
                                           std::to_string(static_cast<int>(category)) + ")");
            }
        }
        // The first connection on the adapter decides the result; later ones on the same adapter
        // are not looked at.
        return;
    }
    facts.unread.push_back("the network of the default route (" + adapter.name +
                           " is not in the network list)");
}

// Every rule, or none when one of them cannot be read: a rule missed could be the one that
// lets the tablets in.
void ReadRules(INetFwPolicy2& policy, const std::wstring& program,
               const std::function<bool()>& stopping, FirewallFacts& facts) {
    Com<INetFwRules> rules;
    if (!Read(policy.get_Rules(rules.Out()), "the firewall's rules", facts)) {
        return;
    }
    // The collection hands out its enumerator as IUnknown, so IEnumVARIANT is asked of it
    // separately.
    Com<IUnknown> enumerator;
    Com<IEnumVARIANT> each;
    if (!Read(rules->get__NewEnum(enumerator.Out()), "the firewall's rules", facts) ||
        !Read(enumerator->QueryInterface(IID_IEnumVARIANT, each.OutVoid()), "the firewall's rules",
              facts)) {
        return;
    }
    std::vector<FirewallRule> read;
    for (;;) {
        // Asked before each rule, so a stop is honoured within one rule's reading. It leaves
        // `rules` missing, never partly filled.
        if (stopping()) {
            facts.unread.push_back("the firewall's rules (the server stopped)");
            return;
        }
        VARIANT item;
        VariantInit(&item);
        ULONG fetched = 0;
        const HRESULT next = each->Next(1, &item, &fetched);
        // The end of the rules comes as S_FALSE with nothing fetched (say the 301st call for 300
        // rules). Read counts S_FALSE as success, so the loop breaks and keeps the rules; a
        // failing result drops them all.
        if (next != S_OK || fetched != 1) {
            VariantClear(&item);
            if (!Read(next, "the firewall's rules", facts)) {
                return;
            }
            break;
        }
        Com<INetFwRule> rule;
        std::optional<FirewallRule> fields;
        // Anything other than a non-null IDispatch that answers as INetFwRule counts as an
        // unreadable rule.
        if (item.vt == VT_DISPATCH && item.pdispVal != nullptr &&
            SUCCEEDED(item.pdispVal->QueryInterface(IID_INetFwRule, rule.OutVoid()))) {
            fields = ReadRule(*rule, program);
        }
        VariantClear(&item);
        if (!fields) {
            facts.unread.push_back("the firewall's rules (rule " + std::to_string(read.size() + 1) +
                                   " cannot be read)");
            return;
        }
        // Outbound rules must still be readable, but only inbound ones are kept, since only those
        // govern tablets connecting in.
        if (fields->inbound) {
            read.push_back(std::move(*fields));
        }
    }
    // Rules are stored only after the whole enumeration, so AdviseOnFirewall never sees a partial
    // list.
    facts.rules = std::move(read);
}

// Whether the firewall is on, blocks all incoming connections, and lets in what no rule names,
// on the profile of the network's category; and its rules.
void ReadFirewall(const std::function<bool()>& stopping, FirewallFacts& facts) {
    Com<INetFwPolicy2> policy;
    if (!Read(CoCreateInstance(CLSID_NetFwPolicy2, nullptr, CLSCTX_INPROC_SERVER, IID_INetFwPolicy2,
                               policy.OutVoid()),
              "Windows Firewall's settings", facts)) {
        return;
    }
    NET_FW_PROFILE_TYPE2 profile = NET_FW_PROFILE2_PUBLIC;
    // The caller must have set the category. The switch maps each NetworkCategory to its
    // NET_FW_PROFILE_TYPE2, and the public initial value is never left in place.
    switch (*facts.category) {
        case NetworkCategory::Public:
            profile = NET_FW_PROFILE2_PUBLIC;
            break;
        case NetworkCategory::Private:
            profile = NET_FW_PROFILE2_PRIVATE;
            break;
        case NetworkCategory::Domain:
            profile = NET_FW_PROFILE2_DOMAIN;
            break;
    }
    VARIANT_BOOL on = VARIANT_FALSE;
    // Each of the three settings is read on its own: one that fails leaves only its own field
    // missing.
    if (Read(policy->get_FirewallEnabled(profile, &on), "whether the firewall is on", facts)) {
        facts.firewall_enabled = on != VARIANT_FALSE;
    }
    VARIANT_BOOL block_all = VARIANT_FALSE;
    if (Read(policy->get_BlockAllInboundTraffic(profile, &block_all),
             "whether the firewall blocks all incoming connections", facts)) {
        facts.block_all_inbound = block_all != VARIANT_FALSE;
    }
    NET_FW_ACTION action = NET_FW_ACTION_BLOCK;
    if (Read(policy->get_DefaultInboundAction(profile, &action),
             "the firewall's default for incoming connections", facts)) {
        facts.inbound_allowed_without_rule = action == NET_FW_ACTION_ALLOW;
    }
    // Not needed when the firewall is off or blocks everything anyway.
    if (facts.firewall_enabled != false && facts.block_all_inbound != true) {
        // Each rule's program path is compared with this comparable form of X-Plane's own path
        // inside ReadRule.
        ReadRules(*policy, ComparablePath(ThisProgram()), stopping, facts);
    }
}

}  // namespace

std::optional<FirewallFacts> ReadFirewallFacts(const std::function<bool()>& stopping) {
    FirewallFacts facts;
    const std::wstring program = ThisProgram();
    // Set first, so the log names X-Plane's executable even when the reading stops early.
    facts.program = Utf8(program.c_str());
    const std::optional<RouteAdapter> adapter = DefaultRouteNetworkAdapter(facts);
    if (!adapter) {
        // Returns facts rather than nullopt, so the reason in `unread` still reaches the log.
        return facts;
    }
    facts.medium = adapter->medium;
    // The adapter lookup needs no COM, so the apartment is opened only after it succeeds. It
    // closes as this function returns.
    const ComApartment apartment;
    if (!Read(apartment.result(), "anything through COM", facts)) {
        return facts;
    }
    ReadNetwork(*adapter, facts);
    // Without a category there is no profile to ask about, so the firewall is not read at all.
    if (facts.category) {
        ReadFirewall(stopping, facts);
    }
    return facts;
}
