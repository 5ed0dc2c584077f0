#include "console_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

namespace sim {

ConsoleInput::ConsoleInput() {
    if (pipe2(wake_pipe_, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot create the console's wake pipe");
    }
    reader_ = std::thread([this] { Read(); });
}

ConsoleInput::~ConsoleInput() {
    const char wake = 1;
    while (write(wake_pipe_[1], &wake, 1) < 0 && errno == EINTR) {
    }
    reader_.join();
    close(wake_pipe_[0]);
    close(wake_pipe_[1]);
}

std::deque<std::string> ConsoleInput::TakeLines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(lines_, {});
}

void ConsoleInput::Queue(std::string line) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(std::move(line));
}

// Reading thread. Waits on standard input and the wake pipe together, so the destructor never
// waits for a line that may never come.
void ConsoleInput::Read() {
    std::string partial;
    bool input_open = true;
    for (;;) {
        pollfd watched[2] = {{wake_pipe_[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(watched, input_open ? 2 : 1, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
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
        if (count <= 0) {
            if (!partial.empty()) {
                Queue(std::exchange(partial, {}));
            }
            input_open = false;
            continue;
        }
        partial.append(buffer, static_cast<std::size_t>(count));
        for (std::string::size_type end; (end = partial.find('\n')) != std::string::npos;) {
            Queue(partial.substr(0, end));
            partial.erase(0, end + 1);
        }
    }
}

}  // namespace sim
