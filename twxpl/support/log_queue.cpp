/*
 * Rate-limits log lines per kind and holds them in a bounded queue. Add passes the first
 * kLinesPerWindow lines of a kind's window and tallies the rest in its Window, naming up to
 * kNamedPerSummary distinct ones. A window closes in one of two ways. It closes when a later Add,
 * or a Take that finds held-back lines, sees its minute over. It also closes on SummarizeAll.
 * Closing pushes one Summary line and restarts the window at that moment. Push drops lines past
 * kMaxLines and counts them in lost_ for Take to report.
 */
#include "support/log_queue.h"

#include <iterator>
#include <utility>

namespace {

std::string WithoutLineEnd(std::string line) {
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    return line;
}

std::string Times(std::size_t count) {
    return count == 1 ? "once" : std::to_string(count) + " times";
}

// "TW: unknown method: X\n" 812 times becomes "TW: unknown method: X (repeated 812 times)\n";
// different lines of one kind become "TW: 812 similar lines held back: "TW: bad parameters: A"
// (2 times), "TW: bad parameters: B" (once), ... and 809 others\n".
std::string Summary(const std::vector<std::pair<std::string, std::size_t>>& named,
                    std::size_t others, std::size_t held_back) {
    // Only one named line and no others means every held-back line was identical; the line's own
    // trailing newline, if it had one, is put back after the count.
    if (named.size() == 1 && others == 0) {
        const bool line_end = !named.front().first.empty() && named.front().first.back() == '\n';
        return WithoutLineEnd(named.front().first) + " (repeated " + Times(held_back) + ")" +
               (line_end ? "\n" : "");
    }
    std::string summary = "TW: " + std::to_string(held_back) + " similar lines held back: ";
    for (std::size_t i = 0; i < named.size(); ++i) {
        summary += (i == 0 ? "\"" : ", \"") + WithoutLineEnd(named[i].first) + "\" (" +
                   Times(named[i].second) + ")";
    }
    if (others > 0) {
        summary += " and " + std::to_string(others) + (others == 1 ? " other" : " others");
    }
    return summary + "\n";
}

}  // namespace

void LogQueue::Push(std::string line) {
    // Summaries pushed by Close are bounded too, so a full queue can lose them.
    if (lines_.size() >= kMaxLines) {
        ++lost_;
        return;
    }
    lines_.push_back(std::move(line));
}

void LogQueue::CloseIfEnded(Window& window, Clock::time_point now) {
    if (now - window.start >= kWindow) {
        Close(window, now);
    }
}

void LogQueue::Close(Window& window, Clock::time_point now) {
    if (window.held_back > 0) {
        Push(Summary(window.named, window.others, window.held_back));
    }
    window = Window(now);
}

void LogQueue::Add(const char* kind, std::string line, Clock::time_point now) {
    // Keyed by the kind pointer, not its text: equal format strings at different addresses get
    // separate windows. A new kind's window starts at now.
    const auto [found, added] = windows_.try_emplace(kind, now);
    Window& window = found->second;
    if (!added) {
        CloseIfEnded(window, now);
    }
    // With kLinesPerWindow at 5, lines one to five of a window are queued and the sixth is held
    // back.
    if (window.passed < kLinesPerWindow) {
        ++window.passed;
        Push(std::move(line));
        return;
    }
    ++window.held_back;
    // A repeat of a named line only raises its count; a new line that arrives once three are named
    // is counted in others.
    for (auto& [named, count] : window.named) {
        if (named == line) {
            ++count;
            return;
        }
    }
    if (window.named.size() < kNamedPerSummary) {
        window.named.emplace_back(std::move(line), 1);
    } else {
        ++window.others;
    }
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
    // Reported only once the queue is empty, so it follows the surviving lines; it is not counted
    // against max_lines. exchange resets the count.
    if (lost_ > 0 && lines_.empty()) {
        taken.push_back("TW: " + std::to_string(std::exchange(lost_, 0)) + " log lines dropped\n");
    }
    return taken;
}

void LogQueue::SummarizeAll(Clock::time_point now) {
    for (auto& [kind, window] : windows_) {
        if (window.held_back > 0) {
            Close(window, now);
        }
    }
}

void LogQueue::ForgetKinds(Clock::time_point now) {
    SummarizeAll(now);
    windows_.clear();
}
