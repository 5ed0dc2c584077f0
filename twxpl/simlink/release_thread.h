// A thread of the plugin's own that wakes the HTTP workers whose cockpit writes a frame has run.
// The main thread hands it each frame's wake-ups with one signal; it runs below the main thread's
// priority (see LowerThisThreadPriority), so that neither waking it nor the workers it wakes in
// turn takes the processor from the simulator, and every worker of a frame is woken by it at once
// rather than one by another.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ReleaseThread {
  public:
    // Throws std::system_error when no thread can be started.
    ReleaseThread();
    // Returns once every release handed over has run. Not on a thread that a release wakes.
    ~ReleaseThread();
    ReleaseThread(const ReleaseThread&) = delete;
    ReleaseThread& operator=(const ReleaseThread&) = delete;

    // Any thread. Runs `release` on the release thread, after those handed over before it.
    void Hand(std::function<void()> release);

  private:
    void Run();

    std::mutex mutex_;  // guards releases_ and ending_; held for no release
    std::condition_variable handed_;
    std::vector<std::function<void()>> releases_;
    bool ending_ = false;
    std::thread thread_;  // last: starts once the members above exist
};
