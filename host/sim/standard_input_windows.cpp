#include <windows.h>

#include <memory>
#include <mutex>
#include <stdexcept>

#include "standard_input.h"

namespace sim {

namespace {

// How long the destructor keeps cancelling a read that has not ended, and how often it tries.
constexpr DWORD kCancelForMs = 200;
constexpr DWORD kCancelIntervalMs = 10;

}  // namespace

// Shared by the owner and the reading thread: the thread keeps it alive as long as it runs.
struct StandardInputThread::Parts {
    ~Parts() {
        if (stop != nullptr) {
            CloseHandle(stop);
        }
    }

    // Reading thread.
    void Read();
    bool Stopping() const { return WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; }

    std::mutex mutex;                                // guards received, and is held while it runs
    std::function<void(std::string_view)> received;  // emptied by the owner once it stops
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);  // set once by the owner
    HANDLE reader = nullptr;
};

StandardInputThread::StandardInputThread(std::function<void(std::string_view bytes)> received)
    : parts_(std::make_shared<Parts>()) {
    parts_->received = std::move(received);
    // The thread's own reference, handed over through CreateThread's one pointer.
    auto thread_parts = std::make_unique<std::shared_ptr<Parts>>(parts_);
    const LPTHREAD_START_ROUTINE run = [](void* shared_parts) -> DWORD {
        const std::unique_ptr<std::shared_ptr<Parts>> parts(
            static_cast<std::shared_ptr<Parts>*>(shared_parts));
        (*parts)->Read();
        return 0;
    };
    if (parts_->stop != nullptr) {
        parts_->reader = CreateThread(nullptr, 0, run, thread_parts.get(), 0, nullptr);
    }
    if (parts_->reader == nullptr) {
        throw std::runtime_error("cannot start the console's reading thread");
    }
    thread_parts.release();  // the thread owns it now
}

// Windows cancels a read from a console, a file or a pipe. Wine cannot cancel one that waits on
// a pipe: that thread then stays in its read until the process ends, and hands nothing over.
StandardInputThread::~StandardInputThread() {
    SetEvent(parts_->stop);
    for (DWORD waited = 0; waited < kCancelForMs; waited += kCancelIntervalMs) {
        if (WaitForSingleObject(parts_->reader, kCancelIntervalMs) != WAIT_TIMEOUT) {
            break;
        }
        CancelSynchronousIo(parts_->reader);
    }
    CloseHandle(parts_->reader);
    std::lock_guard<std::mutex> lock(parts_->mutex);
    parts_->received = nullptr;
}

void StandardInputThread::Parts::Read() {
    while (!Stopping()) {
        char buffer[4096];
        DWORD count = 0;
        const bool read = ReadFile(input, buffer, sizeof buffer, &count, nullptr) && count > 0;
        std::lock_guard<std::mutex> lock(mutex);
        if (!received || Stopping()) {
            return;
        }
        received(read ? std::string_view(buffer, count) : std::string_view());
        if (!read) {
            return;
        }
    }
}

}  // namespace sim
