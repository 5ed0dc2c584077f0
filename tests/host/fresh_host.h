// A fixture for the stand-in host's tests: each test starts on a fresh host, leaves no observer
// behind, and fails if it made an SDK call from another thread without meaning to.
#pragma once

#include <gtest/gtest.h>

#include "xplm/host_control.h"

class FreshHost : public ::testing::Test {
  protected:
    void SetUp() override { xphost::Reset(); }

    void TearDown() override {
        xphost::OnLog({});
        xphost::OnSpeak({});
        xphost::OnWrite({});
        xphost::OnViolation({});
        xphost::SetPluginPath("");
        EXPECT_EQ(xphost::ViolationCount(), 0) << ::testing::PrintToString(xphost::Violations());
    }
};
