// Work that must run on the simulator's main thread (cockpit writes), handed over from the HTTP
// workers. Jobs run in arrival order, each at most once; a job the main thread does not take in
// time is withdrawn and never runs. The jobs taken together in one frame share the step that
// follows them (a refresh of the snapshot), and their workers are released only after it, by the
// queue's release thread, so that the main thread never wakes one itself.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "simlink/release_thread.h"

// The main thread did not take the job in time, or the queue is closed (the server is stopping).
class MainThreadBusy : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class MainThreadJobs {
  public:
    using Job = std::function<void()>;

    // `after_jobs` runs on the main thread after every batch of jobs. The queue starts closed.
    explicit MainThreadJobs(Job after_jobs);

    // Any thread. Runs the job on the main thread and returns once it and the step after it have
    // run: at once when called on the main thread itself, otherwise at the main thread's next
    // RunPending. Throws MainThreadBusy, without the job ever running, when the queue is closed
    // or the main thread has not taken the job within `wait`. An exception of the job reaches
    // the caller.
    void Run(Job job, std::chrono::milliseconds wait);

    // Main thread: runs every job waiting, in arrival order, then the step after the jobs (also
    // when there was none), then hands the release of the jobs' workers to the release thread
    // with one signal. Never blocks on a worker and wakes none itself; without a release thread
    // (handed over, see TakeReleaseThread), or without the memory to hand it the release, the
    // calling thread releases them.
    void RunPending();

    // Main thread: jobs are taken from now on, and a release thread is started when the queue
    // has none. Throws std::system_error, the queue staying closed, when it cannot be started.
    void Open();

    // Main thread: new jobs are refused from now on; those already waiting still run at the next
    // RunPending.
    void Close();

    // Main thread, once closed and the jobs that waited have run: the release thread, handed over
    // so that it can end off the main thread (ending it waits until it has released every worker
    // handed to it). None when the queue has not been opened since the last hand-over.
    std::unique_ptr<ReleaseThread> TakeReleaseThread();

  private:
    enum class State { Waiting, Running, Done, Withdrawn };
    // Taken (Waiting to Running, by the main thread) or withdrawn (Waiting to Withdrawn, by its
    // worker at the deadline) by an atomic exchange, so that exactly one of them happens; made
    // Done by the release under the entry's own lock, so that its worker, woken, waits for no
    // other worker.
    struct Entry {
        Job job;
        std::atomic<State> state{State::Waiting};
        std::exception_ptr failure;  // written before the release, read after it
        std::mutex mutex;            // for the wait below only
        std::condition_variable done;
    };

    // Marks every entry of the batch done and wakes its worker: on the release thread, or here
    // when there is none or it cannot be handed the batch.
    void Release(const std::vector<std::shared_ptr<Entry>>& batch) noexcept;
    static void ReleaseNow(const std::vector<std::shared_ptr<Entry>>& batch) noexcept;

    const Job after_jobs_;
    std::mutex mutex_;  // guards everything below; held only to add or take entries
    std::deque<std::shared_ptr<Entry>> waiting_;
    bool open_ = false;
    std::unique_ptr<ReleaseThread> release_;  // main thread only
};

// The plugin's one queue: cockpit writes from the HTTP workers, run each frame, followed by the
// frame's refresh and publication of the flight snapshot.
MainThreadJobs& MainThreadWork();
