// Reads console commands from standard input on a thread of its own and queues them for the main
// loop, so that a pending read never holds up a frame. End of input stops the reading only.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace sim {

class ConsoleInput {
  public:
    // Starts the reading thread.
    ConsoleInput();
    // Stops and joins the reading thread.
    ~ConsoleInput();
    ConsoleInput(const ConsoleInput&) = delete;
    ConsoleInput& operator=(const ConsoleInput&) = delete;

    // Main thread: the lines read since the last call, in order, without their line ends.
    std::deque<std::string> TakeLines();

  private:
    void Read();
    void Queue(std::string line);

    int wake_pipe_[2] = {-1, -1};  // written once by the destructor to end Read()
    std::mutex mutex_;             // guards lines_
    std::deque<std::string> lines_;
    std::thread reader_;
};

}  // namespace sim
