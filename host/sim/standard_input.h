// Standard input read on a thread of its own, on this system's terms, so that a read that waits
// for a line never holds up the main loop, and stopping never waits for one.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace sim {

class StandardInputThread {
  public:
    // Starts the reading thread; it hands every chunk it reads to `received`, and an empty chunk
    // once at the end of input, after which it reads no more.
    explicit StandardInputThread(std::function<void(std::string_view bytes)> received);
    // Stops the reading thread, whether or not a read is pending, and joins it.
    ~StandardInputThread();
    StandardInputThread(const StandardInputThread&) = delete;
    StandardInputThread& operator=(const StandardInputThread&) = delete;

  private:
    struct Parts;  // the system's side
    std::shared_ptr<Parts> parts_;
};

}  // namespace sim
