// The watch's thread asks whether the firewall keeps the tablets out when it starts and when the
// default route moves to another network, never on the main thread, and never makes the main
// thread wait for a check under way.
#include "shell/address_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "main_thread_hold.h"

namespace {

using namespace std::chrono_literals;

NetworkAddress Address(const char* text, bool default_route) {
    NetworkAddress address =
        NetworkAddressOf(false, ParseIPv4(text).value().bytes.data(), AdapterKind::Network);
    address.default_route = default_route;
    return address;
}

// A network the test changes, and a firewall that keeps tablets out of it.
class FakeNetwork {
  public:
    explicit FakeNetwork(std::vector<NetworkAddress> addresses)
        : addresses_(std::move(addresses)) {}

    NetworkReads Reads() {
        NetworkReads reads;
        reads.addresses = [this] {
            std::lock_guard<std::mutex> lock(mutex_);
            return addresses_;
        };
        reads.firewall = [this](const std::function<bool()>& stopping) {
            if (std::this_thread::get_id() == main_thread_) {
                ++checks_on_main_thread_;
            }
            ++checks_;
            while (hold_) {
                std::this_thread::sleep_for(1ms);
            }
            return stopping() ? std::nullopt : std::optional<FirewallFacts>(BlockAll());
        };
        reads.interval = 10ms;
        return reads;
    }

    void Set(std::vector<NetworkAddress> addresses) {
        std::lock_guard<std::mutex> lock(mutex_);
        addresses_ = std::move(addresses);
    }

    static FirewallFacts BlockAll() {
        FirewallFacts facts;
        facts.network_name = "Home-5G";
        facts.category = NetworkCategory::Public;
        facts.firewall_enabled = true;
        facts.block_all_inbound = true;
        return facts;
    }

    std::atomic<int> checks_{0};
    std::atomic<int> checks_on_main_thread_{0};
    std::atomic<bool> hold_{false};  // a check lasts until the test lets it end

  private:
    std::thread::id main_thread_ = std::this_thread::get_id();
    std::mutex mutex_;  // guards addresses_
    std::vector<NetworkAddress> addresses_;
};

std::vector<ListeningEntry> Port1234(const char* server_port = "1234") {
    std::vector<ListeningEntry> listening = ParseServerPort(server_port).value();
    for (ListeningEntry& socket : listening) {
        socket.port = 1234;
    }
    return listening;
}

// The advice of the next check, waited for at most 10 s.
std::optional<FirewallAdvice> NextAdvice(AddressWatch& watch) {
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < give_up) {
        if (std::optional<FirewallAdvice> advice = watch.TakeFirewallAdvice()) {
            return advice;
        }
        std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
}

TEST(AddressWatch, ChecksTheFirewallAtStartAndWhenTheDefaultRouteMovesToAnotherNetwork) {
    const NetworkAddress home = Address("192.168.1.20", true);
    FakeNetwork network({home});
    AddressWatch watch(network.Reads());
    watch.Start(Port1234(), {home});
    const std::optional<FirewallAdvice> first = NextAdvice(watch);
    ASSERT_TRUE(first);
    EXPECT_NE(first->warning, "");
    EXPECT_EQ(network.checks_, 1);

    // Lookups every 10 ms: an address beside the default route's is no other network.
    network.Set({home, Address("172.17.0.1", false)});
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(watch.TakeFirewallAdvice());
    EXPECT_EQ(network.checks_, 1);

    const NetworkAddress hotel = Address("10.0.0.7", true);
    network.Set({hotel});
    ASSERT_TRUE(NextAdvice(watch));
    EXPECT_EQ(network.checks_, 2);
    EXPECT_EQ(watch.OwnAddresses(), std::vector<IpAddress>{hotel.address});
    EXPECT_EQ(network.checks_on_main_thread_, 0);
}

TEST(AddressWatch, LeavesTheFirewallAloneForSocketsOnlyThisComputerReaches) {
    const NetworkAddress home = Address("192.168.1.20", true);
    FakeNetwork network({home});
    AddressWatch watch(network.Reads());
    watch.Start(Port1234("127.0.0.1:1234"), {home});
    network.Set({Address("10.0.0.7", true)});
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(watch.TakeFirewallAdvice());
    EXPECT_EQ(network.checks_, 0);
}

TEST(AddressWatch, NeitherItsStartNorItsCallsNorItsStopWaitForACheckUnderWay) {
    const NetworkAddress home = Address("192.168.1.20", true);
    FakeNetwork network({home});
    network.hold_ = true;
    // A watch that waited for the check would wait until this lets it end, 3 s on.
    std::atomic<bool> measured{false};
    std::thread release([&] {
        const auto end = std::chrono::steady_clock::now() + 3s;
        while (!measured && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(1ms);
        }
        network.hold_ = false;
    });
    AddressWatch watch(network.Reads());
    EXPECT_LT(HeldMs([&] { watch.Start(Port1234(), {home}); }), MainThreadBoundMs());
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (network.checks_ == 0 && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(network.checks_, 1);
    EXPECT_LT(HeldMs([&] {
                  watch.TakeFirewallAdvice();
                  watch.OwnAddresses();
                  watch.TakeChanged();
              }),
              MainThreadBoundMs());
    EXPECT_LT(HeldMs([&] {
                  watch.Stop();
                  watch.Reap(false);
              }),
              MainThreadBoundMs());
    measured = true;
    release.join();
    watch.Reap(true);
}

}  // namespace
