// The HTTP library's stop, on a thread of its own, so that the simulator's main thread is not held
// while the library's threads end (its mg_stop returns only when every one has).
#pragma once

#include <civetweb.h>

#include <atomic>
#include <memory>
#include <thread>

#include "protocol/request_entry.h"
#include "simlink/release_thread.h"

class LibraryStop {
  public:
    // Takes over what a started server leaves: the library, with the mg_init_library its start
    // made (released once the library has stopped), the state its requests share (which they use
    // until the library has stopped) and the thread that releases waiting writers (which must
    // outlive them). Starts nothing.
    LibraryStop(mg_context* ctx, std::unique_ptr<ServingState> state,
                std::unique_ptr<ReleaseThread> release) noexcept;
    // Hurries the stop and waits for its end (see Hurry).
    ~LibraryStop();
    LibraryStop(const LibraryStop&) = delete;
    LibraryStop& operator=(const LibraryStop&) = delete;

    // Main thread. Starts the stop's thread: the replies already on their way get a short grace,
    // then the library stops. Throws (std::system_error, std::bad_alloc) when no thread can be
    // started; nothing has begun then.
    void Begin();

    // The stop without a thread of its own, for when none can be started: holds the calling thread
    // until the library has stopped.
    void StopHere() noexcept;

    // Any thread: the replies' grace ends now.
    void Hurry() noexcept { hurry_ = true; }

    // Any thread: the library has stopped; its port is free, no request runs.
    bool Done() const noexcept { return done_; }

  private:
    mg_context* const ctx_;
    std::unique_ptr<ServingState> state_;
    std::unique_ptr<ReleaseThread> release_;
    std::atomic<bool> hurry_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};
