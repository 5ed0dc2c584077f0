// The address lines of a running server, looked up again every few seconds on a thread of its
// own, so that they follow the network (Wi-Fi connecting, a cable pulled) without the simulator's
// main thread asking the system or waiting for the thread. The same thread asks whether the
// firewall keeps the tablets out (ReadFirewallFacts, AdviseOnFirewall): once the watch starts,
// and again whenever the default route leaves by other addresses (another network). Main thread
// only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/server_port.h"
#include "shell/firewall_advice.h"
#include "support/network_addresses.h"

// What the watch asks the system, and how often; the system's own by default.
struct NetworkReads {
    std::function<std::vector<NetworkAddress>()> addresses;
    std::function<std::optional<FirewallFacts>(const std::function<bool()>& stopping)> firewall;
    std::chrono::milliseconds interval{3000};
};
NetworkReads SystemNetworkReads();

class AddressWatch {
  public:
    explicit AddressWatch(NetworkReads reads = SystemNetworkReads());
    ~AddressWatch();
    AddressWatch(const AddressWatch&) = delete;
    AddressWatch& operator=(const AddressWatch&) = delete;

    // Watches for a server listening on these sockets (their ports the ones it got), the
    // machine's addresses being `addresses` now. A watch still running is stopped first.
    void Start(std::vector<ListeningEntry> listening, std::vector<NetworkAddress> addresses);

    // Wakes the thread to end; does not wait for it, nor for a firewall check under way, which
    // ends at its next rule.
    void Stop();

    // The lines, when the thread found them changed since the last call.
    std::optional<std::vector<std::string>> TakeChanged();

    // What a firewall check found, when one has ended since the last call. None on a system that
    // tells nothing of its firewall.
    std::optional<FirewallAdvice> TakeFirewallAdvice();

    // The machine's own addresses at the last lookup: a request from any other comes from
    // another device.
    std::vector<IpAddress> OwnAddresses() const;

    // Joins the threads of stopped watches that have ended, which takes no time; with
    // `wait_for_all`, also those still ending (before the plugin is unloaded).
    void Reap(bool wait_for_all);

  private:
    struct Watch;
    static void Run(Watch& watch);

    NetworkReads reads_;
    std::unique_ptr<Watch> current_;
    std::vector<std::unique_ptr<Watch>> ending_;
};
