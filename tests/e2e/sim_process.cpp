/*
 * Runs twxpl-sim as a child over three close-on-exec pipes: the constructor forks and execs it
 * with its standard streams moved onto them, keeps the console's write end and starts a reader
 * thread. That thread alone fills lines_, partial_line_ and stderr_text_ under mutex_, wakes
 * output_changed_ after each chunk, and sets output_ended_ once both pipes have closed.
 * WaitForLine, Port and the other accessors read the same state under the lock from the test's
 * thread. The destructor kills and reaps the child unless WaitForExit has, closes the console and
 * joins the reader before the members it uses are destroyed.
 */
#include "sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/personality.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "sim_under_test.h"

namespace e2e {

namespace {

struct Pipe {
    int read_end = -1;
    int write_end = -1;
};

// Close-on-exec: the child keeps only the ends it moves onto its standard streams.
Pipe MakePipe() {
    int ends[2];
    // dup2 does not carry O_CLOEXEC to its copies, so only the ends moved onto descriptors 0, 1
    // and 2 stay open across execve.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    return {ends[0], ends[1]};
}

// The environment twxpl-sim starts with. Wine reads a Windows program's command line in the
// encoding of the Unix locale: a UTF-8 one, or every non-ASCII letter in a path is lost.
std::vector<std::string> SimEnvironment() {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        // Under Wine any LC_ALL of the test run is dropped so that the one added below is the only
        // one; on Linux the environment passes unchanged.
        if (!SimRunsOnWindows() || std::string(*variable).rfind("LC_ALL=", 0) != 0) {
            environment.push_back(*variable);
        }
    }
    if (SimRunsOnWindows()) {
        environment.push_back("LC_ALL=C.UTF-8");
    }
    return environment;
}

}  // namespace

SimProcess::SimProcess(const std::vector<std::string>& arguments) {
    // A console line sent to a process that has already gone must fail, not end the test run.
    signal(SIGPIPE, SIG_IGN);
    const Pipe console = MakePipe();
    const Pipe output = MakePipe();
    const Pipe errors = MakePipe();
    // Each argument goes through SimPath, so under Wine "/tmp/p" becomes "Z:\tmp\p"; the first
    // word of SimCommand is what execve runs, by path and with no PATH search.
    std::vector<std::string> command = SimCommand();
    for (const std::string& argument : arguments) {
        command.push_back(SimPath(argument));
    }
    // argv and envp point into command and environment, which stay alive on this frame through the
    // fork and the child's execve.
    std::vector<char*> argv;
    for (std::string& word : command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment = SimEnvironment();
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    // Read before fork, so the child between fork and execve makes only the system calls below.
    const bool windows = SimRunsOnWindows();
    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        // Wine's processes start without address space randomisation, as scripts/without-aslr
        // starts them: now and then Wine fails to start with it. Where the system refuses,
        // twxpl-sim runs as it would without.
        if (windows) {
            // personality(0xffffffff) only reads the current persona; ADDR_NO_RANDOMIZE is then
            // added to it, and a -1 from the read leaves randomisation as it was.
            const int persona = personality(0xffffffff);
            if (persona != -1) {
                personality(static_cast<unsigned long>(persona) | ADDR_NO_RANDOMIZE);
            }
        }
        dup2(console.read_end, STDIN_FILENO);
        dup2(output.write_end, STDOUT_FILENO);
        dup2(errors.write_end, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; _exit skips the atexit handlers and stdio buffers the
        // child copied from the test run.
        _exit(127);
    }
    // The parent closes the child's ends so the reader sees end-of-file once the child is gone,
    // and so a console write after the exit fails with EPIPE, with SIGPIPE ignored above.
    close(console.read_end);
    close(output.write_end);
    close(errors.write_end);
    console_fd_ = console.write_end;
    // The pipes are captured by value; the reader thread closes the two read ends itself.
    reader_ = std::thread([this, output, errors] { ReadOutput(output.read_end, errors.read_end); });
}

SimProcess::~SimProcess() {
    // A child that WaitForExit has not reaped is killed and collected here, so its pipes close and
    // the join below can return.
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &wait_status_, 0);
    }
    close(console_fd_);
    // The reader ends only after both output pipes report end-of-file.
    reader_.join();
}

void SimProcess::Send(const std::string& command) {
    const std::string line = command + "\n";
    std::size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = write(console_fd_, line.data() + sent, line.size() - sent);
        // An interrupted write is retried and a partial one continues from `sent`; any other
        // failure, such as EPIPE after the child has gone, drops the rest of the line silently.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

void SimProcess::Signal(int signal_number) {
    kill(pid_, signal_number);
}

std::optional<std::size_t> SimProcess::WaitForLine(const std::string& text,
                                                   std::chrono::milliseconds timeout,
                                                   std::size_t from) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock<std::mutex> lock(mutex_);
    std::size_t next = from;
    for (;;) {
        // Scanning resumes at `next`, so lines already checked are not searched again after each
        // wakeup.
        for (; next < lines_.size(); ++next) {
            if (lines_[next].find(text) != std::string::npos) {
                return next;
            }
        }
        // Once the output has ended or the deadline passes, one last scan catches lines added
        // since the previous one; with a timeout of 0 only lines already present are searched.
        if (output_ended_ ||
            output_changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            for (; next < lines_.size(); ++next) {
                if (lines_[next].find(text) != std::string::npos) {
                    return next;
                }
            }
            return std::nullopt;
        }
    }
}

std::optional<int> SimProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!reaped_) {
        // WNOHANG polled every 10 ms keeps the timeout; reaped_ stops the destructor from killing
        // and waiting on a pid already collected.
        const pid_t done = waitpid(pid_, &wait_status_, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The output is complete once the process has gone and the reader has seen the pipes close.
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Gives the reader up to a second beyond the deadline to set output_ended_, so Lines and
        // Transcript then hold the final unterminated line too; the result is not checked.
        output_changed_.wait_until(lock, deadline + std::chrono::seconds(1),
                                   [this] { return output_ended_; });
    }
    // A child ended by a signal yields nothing rather than a status.
    if (!WIFEXITED(wait_status_)) {
        return std::nullopt;
    }
    return WEXITSTATUS(wait_status_);
}

int SimProcess::Port() const {
    constexpr char kListening[] = "TW: Listening on port ";
    std::lock_guard<std::mutex> lock(mutex_);
    // Newest line first, so after a restart the latest port wins, and lines naming IPv6 are
    // skipped; for "TW: Listening on port 49152" atoi reads 49152 and stops at the first
    // non-digit.
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
        if (line->rfind(kListening, 0) == 0 && line->find("IPv6") == std::string::npos) {
            return std::atoi(line->c_str() + std::strlen(kListening));
        }
    }
    return 0;
}

std::vector<std::string> SimProcess::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::size_t SimProcess::LineCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_.size();
}

std::string SimProcess::Stderr() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stderr_text_;
}

std::string SimProcess::Transcript() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text = "--- stdout:\n";
    for (const std::string& line : lines_) {
        text += line + "\n";
    }
    text += partial_line_;
    return text + "--- stderr:\n" + stderr_text_;
}

// Reader thread: runs until both pipes have closed, which the process's exit (or kill) does.
void SimProcess::ReadOutput(int stdout_fd, int stderr_fd) {
    // poll waits with no timeout; a closed stream's entry gets fd -1, which poll ignores, so the
    // loop runs until both have ended or poll fails.
    pollfd watched[2] = {{stdout_fd, POLLIN, 0}, {stderr_fd, POLLIN, 0}};
    int open_pipes = 2;
    while (open_pipes > 0) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (pollfd& stream : watched) {
            if (stream.fd < 0 || stream.revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(stream.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            // End-of-file (0) or a read error closes that stream for good.
            if (n <= 0) {
                close(stream.fd);
                stream.fd = -1;
                --open_pipes;
                continue;
            }
            if (stream.fd == stdout_fd) {
                partial_line_.append(buffer, static_cast<std::size_t>(n));
                // Only whole lines enter lines_; the rest waits in partial_line_, so chunks
                // "ab\nc" then "d\n" give the lines "ab" and "cd".
                for (std::size_t end; (end = partial_line_.find('\n')) != std::string::npos;) {
                    lines_.push_back(partial_line_.substr(0, end));
                    partial_line_.erase(0, end + 1);
                }
            } else {
                stderr_text_.append(buffer, static_cast<std::size_t>(n));
            }
            output_changed_.notify_all();
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // A last line without a trailing newline is kept once the output has ended.
    if (!partial_line_.empty()) {
        lines_.push_back(partial_line_);
        partial_line_.clear();
    }
    output_ended_ = true;
    output_changed_.notify_all();
}

}  // namespace e2e
