#include "simlink/main_thread_jobs.h"

#include <utility>

#include "support/main_thread.h"

void MainThreadJobs::Run(Job job, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!open_) {
        throw MainThreadBusy("the server is stopping");
    }
    if (OnMainThread()) {
        lock.unlock();
        job();
        return;
    }
    auto entry = std::make_shared<Entry>();
    entry->job = std::move(job);
    waiting_.push_back(entry);
    const bool taken =
        finished_.wait_for(lock, wait, [&] { return entry->state != State::Waiting; });
    if (!taken) {
        // Withdrawn under the lock: the main thread will skip it, so it never runs late.
        entry->state = State::Withdrawn;
        throw MainThreadBusy("the simulator did not take the write in time");
    }
    finished_.wait(lock, [&] { return entry->state == State::Done; });
    if (entry->failure) {
        std::rethrow_exception(entry->failure);
    }
}

void MainThreadJobs::RunPending() {
    std::deque<std::shared_ptr<Entry>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(waiting_);
    }
    for (const auto& entry : batch) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (entry->state != State::Waiting) {
                continue;
            }
            entry->state = State::Running;
        }
        try {
            entry->job();
        } catch (...) {
            entry->failure = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(mutex_);
        entry->state = State::Done;
    }
    // One wake-up for the whole batch: every worker waits on the same condition, so waking them
    // all after each job cost the main thread a futex wake per waiter per job (about 16 ms a frame
    // with 50 writes waiting).
    if (!batch.empty()) {
        finished_.notify_all();
    }
}

void MainThreadJobs::Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
}

void MainThreadJobs::Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
}

MainThreadJobs& MainThreadWork() {
    static MainThreadJobs jobs;
    return jobs;
}
