// A fixture for tests of the plugin's simulator link and of what is built from it: each test starts
// on a fresh stand-in host with the plugin's dataref handles bound to it. The test thread is the
// host's main thread, so the tests may call what is for the main thread only.
#pragma once

#include <gtest/gtest.h>

#include "simlink/datarefs.h"
#include "xplm/host_control.h"

class HostWithDatarefs : public ::testing::Test {
  protected:
    void SetUp() override {
        xphost::Reset();
        BindDatarefs();
    }
};
