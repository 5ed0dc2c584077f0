#include "shell/address_watch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "shell/address_lines.h"
#include "support/log.h"
#include "support/network_addresses.h"
#include "support/thread_priority.h"

namespace {

// Often enough that the menu follows a Wi-Fi that connects while the pilot looks; a lookup takes
// well under a millisecond.
constexpr std::chrono::seconds kLookupInterval{3};

}  // namespace

struct AddressWatch::Watch {
    std::vector<ListeningEntry> listening;  // the thread's own

    std::mutex mutex;  // guards the members below it; held for no lookup
    std::condition_variable wake;
    bool stop = false;
    std::vector<std::string> lines;
    bool changed = false;

    std::atomic<bool> ended{false};
    std::thread thread;
};

AddressWatch::AddressWatch() = default;

AddressWatch::~AddressWatch() {
    Stop();
    Reap(true);
}

void AddressWatch::Run(Watch& watch) {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(watch.mutex);
            if (watch.wake.wait_for(lock, kLookupInterval, [&] { return watch.stop; })) {
                break;
            }
        }
        std::vector<std::string> lines = AddressLines(LocalAddresses(), watch.listening);
        std::lock_guard<std::mutex> lock(watch.mutex);
        if (lines != watch.lines) {
            watch.lines = std::move(lines);
            watch.changed = true;
        }
    }
    watch.ended = true;
}

void AddressWatch::Start(std::vector<ListeningEntry> listening, std::vector<std::string> lines) {
    Stop();
    auto watch = std::make_unique<Watch>();
    watch->listening = std::move(listening);
    watch->lines = std::move(lines);
    try {
        Watch& running = *watch;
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

void AddressWatch::Reap(bool wait_for_all) {
    for (auto watch = ending_.begin(); watch != ending_.end();) {
        if (wait_for_all || (*watch)->ended) {
            (*watch)->thread.join();
            watch = ending_.erase(watch);
        } else {
            ++watch;
        }
    }
}
