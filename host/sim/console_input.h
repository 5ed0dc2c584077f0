// Reads console commands from standard input on a thread of its own and queues them for the main
// loop, so that a pending read never holds up a frame. End of input stops the reading only.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "standard_input.h"

namespace sim {

class ConsoleInput {
  public:
    // Starts the reading thread; the destructor stops and joins it.
    ConsoleInput();
    ConsoleInput(const ConsoleInput&) = delete;
    ConsoleInput& operator=(const ConsoleInput&) = delete;

    // Main thread: the lines read since the last call, in order, without their line ends.
    std::deque<std::string> TakeLines();

  private:
    // Reading thread.
    void Received(std::string_view bytes);
    void Queue(std::string line);

    std::string partial_;  // reading thread only: the start of a line still to come
    std::mutex mutex_;     // guards lines_
    std::deque<std::string> lines_;
    StandardInputThread reader_;  // last: stopped before the members it fills go
};

}  // namespace sim
