// The lines formed off the main thread, waiting for it to hand them to the simulator's log. They
// come from the network side, where a client sending bad requests flat out must not fill the log:
// per kind of line (its format), the first few of each minute pass and the rest are held back and
// folded into one line when the minute is over, "<line> (repeated 812 times)" or, for lines that
// differ, a line naming the first few of them with their counts; so that the first line of each
// kind always reaches the log. The queue itself is bounded too, for a simulator that
// stays frozen for long. Not thread-safe: the log holds it under its lock.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class LogQueue {
  public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::seconds kWindow{60};
    static constexpr int kLinesPerWindow = 5;
    static constexpr std::size_t kMaxLines = 1000;

    // A new line of this kind.
    void Add(const char* kind, std::string line, Clock::time_point now);

    // At most `max_lines` lines in the order they were added, after the summaries of the windows
    // that have ended by `now`; when lines were lost to the bound, a last line says how many.
    std::vector<std::string> Take(std::size_t max_lines, Clock::time_point now);

    // Queues the summary of every kind's held-back lines now, its minute over or not: the log
    // closes.
    void SummarizeAll(Clock::time_point now);

    // Every kind starts afresh; queued lines stay, and the summaries of the lines held back are
    // queued first (see SummarizeAll).
    void ForgetKinds(Clock::time_point now);

    // How many different held-back lines a summary names with their counts; it counts the rest.
    static constexpr std::size_t kNamedPerSummary = 3;

  private:
    struct Window {
        explicit Window(Clock::time_point started) : start(started) {}

        Clock::time_point start;
        int passed = 0;
        std::size_t held_back = 0;
        std::vector<std::pair<std::string, std::size_t>> named;  // line, count: the first few
        std::size_t others = 0;                                  // held back, not named
    };

    void Push(std::string line);
    // Closes the window when it has ended, queueing the summary of what it held back.
    void CloseIfEnded(Window& window, Clock::time_point now);
    void Close(Window& window, Clock::time_point now);

    std::unordered_map<const char*, Window> windows_;  // one per format: a handful
    std::deque<std::string> lines_;
    std::size_t lost_ = 0;
};
