/*
 * Runs the wake-ups it is handed on a lower-priority thread of its own: Hand appends under the
 * mutex and signals, and Run swaps out the whole pending list and calls each entry without the
 * lock, in the order handed.
 */
#include "simlink/release_thread.h"

#include <utility>

#include "support/thread_priority.h"

ReleaseThread::ReleaseThread() : thread_([this] { Run(); }) {}

ReleaseThread::~ReleaseThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    handed_.notify_one();
    thread_.join();
}

void ReleaseThread::Hand(std::function<void()> release) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        releases_.push_back(std::move(release));
    }
    handed_.notify_one();
}

void ReleaseThread::Run() {
    LowerThisThreadPriority();
    std::vector<std::function<void()>> taken;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        handed_.wait(lock, [this] { return ending_ || !releases_.empty(); });
        // Ending takes effect only once the list is empty, so every release handed before the
        // destructor still runs.
        if (releases_.empty()) {
            return;
        }
        taken.swap(releases_);
        lock.unlock();
        for (const std::function<void()>& release : taken) {
            release();
        }
        taken.clear();
        lock.lock();
    }
}
