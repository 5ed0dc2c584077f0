#include <gtest/gtest.h>

#include "support/main_thread.h"
#include "xplm/host_control.h"

namespace {

// Every SDK call belongs on the simulator's main thread; a call from anywhere else fails the run.
class NoCallOffTheMainThread : public ::testing::Environment {
  public:
    void TearDown() override {
        EXPECT_EQ(xphost::ViolationCount(), 0) << ::testing::PrintToString(xphost::Violations());
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    xphost::Reset();
    MarkMainThread();
    ::testing::AddGlobalTestEnvironment(new NoCallOffTheMainThread);
    return RUN_ALL_TESTS();
}
