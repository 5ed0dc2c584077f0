/*
 * Keeps a server's address lines in step with the network. Each Start builds a Watch from the
 * server's sockets and the addresses its caller already has, then runs Run on a thread that sleeps
 * for the reads' interval, looks the addresses up, and publishes lines, own addresses and firewall
 * advice under the Watch's mutex for the Take and OwnAddresses calls. Stop sets the flag, wakes
 * the thread and parks the Watch in ending_ until Reap joins it. The firewall is checked at the
 * start and then only when the default route's addresses change.
 */
#include "shell/address_watch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "shell/address_lines.h"
#include "shell/firewall_facts.h"
#include "support/log.h"
#include "support/thread_priority.h"

namespace {

// The addresses the default route leaves by: other ones are another network.
std::vector<IpAddress> DefaultRouteAddresses(const std::vector<NetworkAddress>& addresses) {
    std::vector<IpAddress> route;
    for (const NetworkAddress& address : addresses) {
        if (address.default_route) {
            route.push_back(address.address);
        }
    }
    return route;
}

// Every address in lookup order, duplicates kept.
std::vector<IpAddress> Own(const std::vector<NetworkAddress>& addresses) {
    std::vector<IpAddress> own;
    for (const NetworkAddress& address : addresses) {
        own.push_back(address.address);
    }
    return own;
}

// The TCP ports of the sockets other devices can reach, each once.
std::vector<int> ReachablePorts(const std::vector<ListeningEntry>& listening) {
    std::vector<int> ports;
    for (const ListeningEntry& socket : listening) {
        // A socket with no address listens on every address, so its port counts. A socket on a
        // loopback address alone does not.
        if ((!socket.address || !socket.address->IsLoopback()) &&
            std::find(ports.begin(), ports.end(), socket.port) == ports.end()) {
            ports.push_back(socket.port);
        }
    }
    return ports;
}

}  // namespace

NetworkReads SystemNetworkReads() {
    return {LocalAddresses, ReadFirewallFacts};
}

// The thread holds a reference to its Watch, so a Watch must stay alive until its thread is
// joined.
struct AddressWatch::Watch {
    // The thread's own:
    NetworkReads reads;
    std::vector<ListeningEntry> listening;
    std::vector<IpAddress> route;  // the addresses of the default route at the last lookup

    mutable std::mutex mutex;  // guards the members below it; held for no lookup
    std::condition_variable wake;
    bool stop = false;
    std::vector<std::string> lines;
    bool changed = false;
    std::optional<FirewallAdvice> advice;
    std::vector<IpAddress> own;

    // Atomic because Reap reads it without the mutex. It is set as the thread's last step.
    std::atomic<bool> ended{false};
    std::thread thread;
};

AddressWatch::AddressWatch(NetworkReads reads) : reads_(std::move(reads)) {}

AddressWatch::~AddressWatch() {
    Stop();
    Reap(true);
}

void AddressWatch::Run(Watch& watch) {
    // Handed to the firewall read so that a long check can end once Stop is called.
    const auto stopping = [&watch] {
        std::lock_guard<std::mutex> lock(watch.mutex);
        return watch.stop;
    };
    // Computed once, since the sockets stay the same for the whole watch.
    const std::vector<int> ports = ReachablePorts(watch.listening);
    const auto check_firewall = [&] {
        if (ports.empty()) {
            return;
        }
        std::optional<FirewallFacts> facts = watch.reads.firewall(stopping);
        // A check cut short by Stop publishes nothing.
        if (!facts || stopping()) {
            return;
        }
        FirewallAdvice advice = AdviseOnFirewall(*facts, ports);
        std::lock_guard<std::mutex> lock(watch.mutex);
        watch.advice = std::move(advice);
    };
    // Runs before the first wait. Addresses are not looked up until an interval has passed, since
    // Start already had them.
    check_firewall();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(watch.mutex);
            // The predicate is checked under the lock, so a stop set before the wait began ends
            // the loop at once. Spurious wakes sleep again.
            if (watch.wake.wait_for(lock, watch.reads.interval, [&] { return watch.stop; })) {
                break;
            }
        }
        // The lookup happens outside the mutex, so the Take calls never wait on the system.
        const std::vector<NetworkAddress> addresses = watch.reads.addresses();
        std::vector<std::string> lines = AddressLines(addresses, watch.listening);
        {
            std::lock_guard<std::mutex> lock(watch.mutex);
            watch.own = Own(addresses);
            // Unchanged lines leave the flag as the last TakeChanged left it.
            if (lines != watch.lines) {
                watch.lines = std::move(lines);
                watch.changed = true;
            }
        }
        // The comparison is order-sensitive. watch.route belongs to the thread alone, so no lock
        // is needed.
        if (std::vector<IpAddress> route = DefaultRouteAddresses(addresses); route != watch.route) {
            watch.route = std::move(route);
            check_firewall();
        }
    }
    watch.ended = true;
}

void AddressWatch::Start(std::vector<ListeningEntry> listening,
                         std::vector<NetworkAddress> addresses) {
    Stop();
    auto watch = std::make_unique<Watch>();
    watch->reads = reads_;
    // This must come before listening is moved on the next line.
    watch->lines = AddressLines(addresses, listening);
    watch->listening = std::move(listening);
    watch->own = Own(addresses);
    watch->route = DefaultRouteAddresses(addresses);
    try {
        Watch& running = *watch;
        // The captured reference points at the heap Watch, which stays put when the unique_ptr
        // moves into current_.
        watch->thread = std::thread([&running] {
            LowerThisThreadPriority();
            try {
                Run(running);
            } catch (...) {
                // No memory for a lookup: the lines stay as they were.
                running.ended = true;
            }
        });
    } catch (const std::system_error& failure) {
        // The Watch is destroyed unstarted. current_ stays empty after Stop, so every Take returns
        // nothing.
        Log("TW: the address lines will not follow the network: %s\n", failure.what());
        return;
    }
    current_ = std::move(watch);
}

void AddressWatch::Stop() {
    if (!current_) {
        return;
    }
    {
        // Set under the mutex so that a thread between its predicate check and its sleep cannot
        // miss the notify.
        std::lock_guard<std::mutex> lock(current_->mutex);
        current_->stop = true;
    }
    current_->wake.notify_one();
    ending_.push_back(std::move(current_));
}

std::optional<std::vector<std::string>> AddressWatch::TakeChanged() {
    if (!current_) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(current_->mutex);
    if (!current_->changed) {
        return std::nullopt;
    }
    current_->changed = false;
    return current_->lines;
}

std::optional<FirewallAdvice> AddressWatch::TakeFirewallAdvice() {
    if (!current_) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(current_->mutex);
    // The reset is needed because a moved-from optional still holds a value. Without it, a second
    // call would return advice again.
    std::optional<FirewallAdvice> advice = std::move(current_->advice);
    current_->advice.reset();
    return advice;
}

std::vector<IpAddress> AddressWatch::OwnAddresses() const {
    if (!current_) {
        return {};
    }
    std::lock_guard<std::mutex> lock(current_->mutex);
    return current_->own;
}

void AddressWatch::Reap(bool wait_for_all) {
    for (auto watch = ending_.begin(); watch != ending_.end();) {
        // Run ends right after a wake once stop is set, so joining a stopped thread waits for at
        // most one lookup or firewall check.
        if (wait_for_all || (*watch)->ended) {
            (*watch)->thread.join();
            watch = ending_.erase(watch);
        } else {
            ++watch;
        }
    }
}
