#include "support/log_queue.h"

#include <iterator>
#include <utility>

namespace {

// "TW: unknown method: X\n" becomes "TW: unknown method: X (repeated 812 times)\n".
std::string Summary(std::string line, std::size_t count, bool all_the_same) {
    const bool line_end = !line.empty() && line.back() == '\n';
    if (line_end) {
        line.pop_back();
    }
    line += all_the_same ? " (repeated " + std::to_string(count) + " times)"
                         : " (last of " + std::to_string(count) + " similar lines)";
    if (line_end) {
        line += '\n';
    }
    return line;
}

}  // namespace

void LogQueue::Push(std::string line) {
    if (lines_.size() >= kMaxLines) {
        ++lost_;
        return;
    }
    lines_.push_back(std::move(line));
}

void LogQueue::CloseIfEnded(Window& window, Clock::time_point now) {
    if (now - window.start < kWindow) {
        return;
    }
    if (window.held_back > 0) {
        Push(Summary(std::move(window.last_held_back), window.held_back, window.all_the_same));
    }
    window = Window(now);
}

void LogQueue::Add(const char* kind, std::string line, Clock::time_point now) {
    const auto [found, added] = windows_.try_emplace(kind, now);
    Window& window = found->second;
    if (!added) {
        CloseIfEnded(window, now);
    }
    if (window.passed < kLinesPerWindow) {
        ++window.passed;
        Push(std::move(line));
        return;
    }
    window.all_the_same =
        window.held_back == 0 || (window.all_the_same && line == window.last_held_back);
    window.last_held_back = std::move(line);
    ++window.held_back;
}

std::vector<std::string> LogQueue::Take(std::size_t max_lines, Clock::time_point now) {
    for (auto& [kind, window] : windows_) {
        if (window.held_back > 0) {
            CloseIfEnded(window, now);
        }
    }
    const std::size_t count = std::min(max_lines, lines_.size());
    std::vector<std::string> taken(std::make_move_iterator(lines_.begin()),
                                   std::make_move_iterator(lines_.begin() + count));
    lines_.erase(lines_.begin(), lines_.begin() + count);
    if (lost_ > 0 && lines_.empty()) {
        taken.push_back("TW: " + std::to_string(std::exchange(lost_, 0)) + " log lines dropped\n");
    }
    return taken;
}

void LogQueue::ForgetKinds() {
    windows_.clear();
}
