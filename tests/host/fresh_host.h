// A fixture for the stand-in host's tests: each test starts on a fresh host, leaves no observer
// behind but the shared watch for SDK calls from other threads.
#pragma once

#include <gtest/gtest.h>

#include "violation_watch.h"
#include "xplm/host_control.h"

class FreshHost : public ::testing::Test {
  protected:
    void SetUp() override { xphost::Reset(); }

    void TearDown() override {
        xphost::OnLog({});
        xphost::OnSpeak({});
        xphost::OnWrite({});
        xphost::OnCommand({});
        WatchViolations();
        xphost::SetPluginPath("");
    }
};
