// twxpl-sim --locale: a locale with a decimal comma, set in the process before the plugin loads
// as another plugin in X-Plane may set it, changes nothing an app reads or writes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "process_locale.h"
#include "serving_sim.h"
#include "sim_under_test.h"

namespace e2e {
namespace {

class DecimalCommaLocale : public ServingSim {
  protected:
    void SetUp() override {
        locale_ = SimRunsOnWindows() ? kDecimalCommaLocaleWindows : kDecimalCommaLocalePosix;
        // twxpl-sim runs on this machine's C library unless it runs under Wine, which has its own.
        if (!SimRunsOnWindows() && !ProcessLocale(locale_).active()) {
            GTEST_SKIP() << "locale " << locale_ << " is not installed (CI generates it)";
        }
    }

    const char* locale_ = nullptr;
};

TEST_F(DecimalCommaLocale, RecordsKeepTheDecimalPoint) {
    Launch({"--still", "--locale", locale_, "--datarefs",
            folder_.WriteFile("position.txt",
                              "sim/flightmodel/position/latitude=47.5\n"
                              "sim/flightmodel/position/longitude=-122.25\n"
                              "sim/flightmodel/position/elevation=100\n")});
    EXPECT_EQ(Record("TESTCONN", "TESTCONN()").substr(0, 32), "47.500000;-122.250000;328.083990");
}

TEST_F(DecimalCommaLocale, ParametersAreReadWithTheDecimalPoint) {
    Launch({"--still", "--locale", locale_});
    Record("SET_ALTIMETER", "SET_ALTIMETER(1013.25)");
    EXPECT_TRUE(sim_->WaitForLine(
        "sim: set sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot = 29.92469",
        std::chrono::seconds(5)))
        << sim_->Transcript();
}

}  // namespace
}  // namespace e2e
