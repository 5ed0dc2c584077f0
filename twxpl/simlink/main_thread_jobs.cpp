#include "simlink/main_thread_jobs.h"

#include <utility>
#include <vector>

#include "simlink/snapshot_exchange.h"
#include "support/main_thread.h"

MainThreadJobs::MainThreadJobs(Job after_jobs) : after_jobs_(std::move(after_jobs)) {}

void MainThreadJobs::Run(Job job, std::chrono::milliseconds wait) {
    if (OnMainThread()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!open_) {
                throw MainThreadBusy("the server is stopping");
            }
        }
        job();
        after_jobs_();
        return;
    }
    // Made before the lock is taken: the main thread takes it each frame, and a worker that the
    // system stops while holding it keeps the main thread waiting, so it is held only briefly.
    auto entry = std::make_shared<Entry>();
    entry->job = std::move(job);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) {
            throw MainThreadBusy("the server is stopping");
        }
        waiting_.push_back(entry);
    }
    // The main thread takes the job without waking this thread: the first wait ends at the
    // deadline, or at the release.
    const auto released = [&] { return entry->state == State::Done; };
    std::unique_lock<std::mutex> lock(entry->mutex);
    if (!entry->done.wait_for(lock, wait, released)) {
        State waiting = State::Waiting;
        if (entry->state.compare_exchange_strong(waiting, State::Withdrawn)) {
            // The main thread skips a withdrawn job, so it never runs late.
            throw MainThreadBusy("the simulator did not take the write in time");
        }
        entry->done.wait(lock, released);  // taken just in time: it runs at this frame
    }
    lock.unlock();
    if (entry->failure) {
        std::rethrow_exception(entry->failure);
    }
}

void MainThreadJobs::RunPending() {
    std::deque<std::shared_ptr<Entry>> taken;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        taken.swap(waiting_);
    }
    std::vector<std::shared_ptr<Entry>> batch;
    batch.reserve(taken.size());
    for (std::shared_ptr<Entry>& entry : taken) {
        State waiting = State::Waiting;
        if (entry->state.compare_exchange_strong(waiting, State::Running)) {
            batch.push_back(std::move(entry));
        }
    }
    for (const std::shared_ptr<Entry>& entry : batch) {
        try {
            entry->job();
        } catch (...) {
            entry->failure = std::current_exception();
        }
    }
    // The workers are released even when the step after the jobs fails; the failure then
    // reaches the frame.
    std::exception_ptr after_jobs_failure;
    try {
        after_jobs_();
    } catch (...) {
        after_jobs_failure = std::current_exception();
    }
    if (!batch.empty()) {
        Release(batch);
    }
    if (after_jobs_failure) {
        std::rethrow_exception(after_jobs_failure);
    }
}

void MainThreadJobs::Release(const std::vector<std::shared_ptr<Entry>>& batch) noexcept {
    if (release_) {
        try {
            // A copy: the batch stays here for the release below when the hand-over fails.
            release_->Hand([batch] { ReleaseNow(batch); });
            return;
        } catch (...) {
            // No memory for the hand-over: the workers are released here rather than never.
        }
    }
    ReleaseNow(batch);
}

void MainThreadJobs::ReleaseNow(const std::vector<std::shared_ptr<Entry>>& batch) noexcept {
    for (const std::shared_ptr<Entry>& entry : batch) {
        {
            std::lock_guard<std::mutex> lock(entry->mutex);
            entry->state = State::Done;
        }
        // Without the lock held, so that the woken worker does not wait for it.
        entry->done.notify_one();
    }
}

void MainThreadJobs::Open() {
    if (!release_) {
        release_ = std::make_unique<ReleaseThread>();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
}

void MainThreadJobs::Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
}

std::unique_ptr<ReleaseThread> MainThreadJobs::TakeReleaseThread() {
    return std::move(release_);
}

MainThreadJobs& MainThreadWork() {
    static MainThreadJobs jobs(RefreshAndPublish);
    return jobs;
}
