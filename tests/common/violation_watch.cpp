#include "violation_watch.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "violation_watch_internal.h"
#include "xplm/host_control.h"

namespace {

// The host's own list is cleared by each Reset(), so the calls are collected here.
std::mutex violations_mutex;
std::vector<std::string> violations;

void Collect(const std::string& message) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::lock_guard<std::mutex> lock(violations_mutex);
    violations.push_back((test ? test->name() : "(outside a test)") + std::string(": ") + message);
}

}  // namespace

void WatchViolations() {
    xphost::OnViolation(Collect);
}

std::vector<std::string> ViolationsSeen() {
    std::lock_guard<std::mutex> lock(violations_mutex);
    return violations;
}
