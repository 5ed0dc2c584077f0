/*
 * Reads standard input on a std::thread that polls it together with a wake pipe. Each chunk read
 * goes to received; end of input or a read error hands over an empty chunk and ends the thread.
 * The destructor writes one byte to the pipe, which makes poll return and the thread end, then
 * joins it before closing both ends.
 */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "standard_input.h"

namespace sim {

struct StandardInputThread::Parts {
    // Reading thread. Waits on standard input and the wake pipe together, so the destructor never
    // waits for a line that may never come.
    void Read();

    std::function<void(std::string_view)> received;
    int wake_pipe[2] = {-1, -1};  // written once by the destructor to end Read()
    std::thread reader;
};

StandardInputThread::StandardInputThread(std::function<void(std::string_view bytes)> received)
    : parts_(std::make_shared<Parts>()) {
    parts_->received = std::move(received);
    if (pipe2(parts_->wake_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot create the console's wake pipe");
    }
    // The thread holds a raw pointer to Parts, which outlives it because the destructor joins the
    // thread before parts_ goes.
    parts_->reader = std::thread([parts = parts_.get()] { parts->Read(); });
}

StandardInputThread::~StandardInputThread() {
    const char wake = 1;
    while (write(parts_->wake_pipe[1], &wake, 1) < 0 && errno == EINTR) {
    }
    parts_->reader.join();
    close(parts_->wake_pipe[0]);
    close(parts_->wake_pipe[1]);
}

void StandardInputThread::Parts::Read() {
    for (;;) {
        pollfd watched[2] = {{wake_pipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // The wake pipe is checked first, so a stop wins over input that is waiting as well.
        if (watched[0].revents != 0) {
            return;
        }
        if (watched[1].revents == 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // Zero is end of input and a negative count other than EINTR a failed read; both end
        // reading after the one empty chunk.
        if (count <= 0) {
            received({});
            return;
        }
        received(std::string_view(buffer, static_cast<std::size_t>(count)));
    }
}

}  // namespace sim
