// twxpl-sim run as a child process: its console fed through a pipe, its standard output kept
// line by line and its standard error as text, both read by a thread of their own. Killed and
// reaped at the latest when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class SimProcess {
  public:
    // Starts the twxpl-sim under test with these arguments; an absolute path among them is handed
    // over as twxpl-sim writes it (SimPath).
    explicit SimProcess(const std::vector<std::string>& arguments);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Writes one console line.
    void Send(const std::string& command);
    void Signal(int signal_number);

    // The index of the first output line at or after `from` that contains `text`, once it has
    // come; nothing when it has not come within `timeout` or the output ended without it.
    std::optional<std::size_t> WaitForLine(const std::string& text,
                                           std::chrono::milliseconds timeout, std::size_t from = 0);

    // The exit status once the process has exited normally within `timeout`; nothing when it
    // has not exited, or was killed by a signal.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

    // The port of the last "TW: Listening on port N" line (an IPv4 one), 0 before the first: a
    // server listening on port 0 gets a new one at each start.
    int Port() const;

    std::vector<std::string> Lines() const;
    std::size_t LineCount() const;
    std::string Stderr() const;
    // Everything seen so far, for failure messages.
    std::string Transcript() const;

  private:
    void ReadOutput(int stdout_fd, int stderr_fd);

    pid_t pid_ = -1;
    int console_fd_ = -1;
    bool reaped_ = false;
    int wait_status_ = 0;

    mutable std::mutex mutex_;  // guards the output below
    std::condition_variable output_changed_;
    std::vector<std::string> lines_;
    std::string partial_line_;
    std::string stderr_text_;
    bool output_ended_ = false;
    std::thread reader_;
};

}  // namespace e2e
