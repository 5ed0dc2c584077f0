#include "protocol/library_stop.h"

#include <chrono>
#include <utility>

#include "support/thread_priority.h"

namespace {

// Replies already on their way when a stop begins may finish for this long before the library
// closes their connections; a quitting simulator or a new start does not wait for them.
constexpr auto kReplyGrace = std::chrono::milliseconds(500);

}  // namespace

LibraryStop::LibraryStop(mg_context* ctx, std::unique_ptr<ServingState> state,
                         std::unique_ptr<ReleaseThread> release) noexcept
    : ctx_(ctx), state_(std::move(state)), release_(std::move(release)) {}

LibraryStop::~LibraryStop() {
    Hurry();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void LibraryStop::Begin() {
    thread_ = std::thread([this] {
        LowerThisThreadPriority();
        const auto deadline = std::chrono::steady_clock::now() + kReplyGrace;
        while (state_->requests_inside > 0 && !hurry_ &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        StopHere();
    });
}

// The release thread ends after the library: a worker of the library may wait for it to the last.
// The library's process-wide state goes with its last thread.
void LibraryStop::StopHere() noexcept {
    mg_stop(ctx_);
    mg_exit_library();
    release_.reset();
    state_.reset();
    done_ = true;
}
