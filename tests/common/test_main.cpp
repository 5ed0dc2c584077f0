#include <gtest/gtest.h>

#include "support/main_thread.h"
#include "violation_watch.h"
#include "violation_watch_internal.h"
#include "xplm/host_control.h"

namespace {

class NoCallOffTheMainThread : public ::testing::Environment {
  public:
    // The global environment tears down after every test, so one such call in any test fails the
    // run.
    void TearDown() override {
        EXPECT_TRUE(ViolationsSeen().empty()) << ::testing::PrintToString(ViolationsSeen());
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    xphost::Reset();
    WatchViolations();
    MarkMainThread();
    ::testing::AddGlobalTestEnvironment(new NoCallOffTheMainThread);
    return RUN_ALL_TESTS();
}
