// A test fixture that runs twxpl-sim in a temporary plugin folder with the plugin's server
// started, and fails the test on any SDK call the host saw off the main thread.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plugin_folder.h"
#include "signed_reply.h"
#include "sim_process.h"

namespace e2e {

class ServingSim : public ::testing::Test {
  protected:
    // Starts twxpl-sim --start with `arguments` added and waits until the server has started.
    void Launch(const std::vector<std::string>& arguments);

    // The record of `method`, asked for with "/?<query>"; a test failure when the reply is not
    // signed as it should be.
    std::string Record(const std::string& method, const std::string& query);

    void TearDown() override;

    PluginFolder folder_;
    std::unique_ptr<SimProcess> sim_;
};

}  // namespace e2e
