#include "xplm/main_thread_check.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "xplm/host_control.h"

namespace {

// No thread is the main thread until Reset() or AdoptMainThread(): before that every SDK call is
// reported, so that a host program that forgot to adopt its thread notices at once.
std::atomic<std::thread::id> main_thread_id{};

std::mutex violations_mutex;  // guards the two below; never held while the observer runs
std::vector<std::string> violations;
std::function<void(const std::string&)> violation_observer;

}  // namespace

namespace xphost::internal {

void CheckMainThread(const char* function) {
    if (std::this_thread::get_id() == main_thread_id.load()) {
        return;
    }
    std::string message = std::string(function) + " called off the main thread";
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard<std::mutex> lock(violations_mutex);
        violations.push_back(message);
        observer = violation_observer;
    }
    if (observer) {
        observer(message);
    }
}

void ClearViolations() {
    std::lock_guard<std::mutex> lock(violations_mutex);
    violations.clear();
}

}  // namespace xphost::internal

namespace xphost {

void AdoptMainThread() {
    main_thread_id.store(std::this_thread::get_id());
}

int ViolationCount() {
    std::lock_guard<std::mutex> lock(violations_mutex);
    return static_cast<int>(violations.size());
}

std::vector<std::string> Violations() {
    std::lock_guard<std::mutex> lock(violations_mutex);
    return violations;
}

void OnViolation(std::function<void(const std::string& message)> observer) {
    std::lock_guard<std::mutex> lock(violations_mutex);
    violation_observer = std::move(observer);
}

}  // namespace xphost
