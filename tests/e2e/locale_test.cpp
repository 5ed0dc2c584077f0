// twxpl-sim --locale: a locale with a decimal comma, set in the process before the plugin loads
// as another plugin in X-Plane may set it, changes nothing an app reads.
#include <gtest/gtest.h>

#include <string>

#include "process_locale.h"
#include "serving_sim.h"
#include "sim_under_test.h"

namespace e2e {
namespace {

class DecimalCommaLocale : public ServingSim {};

TEST_F(DecimalCommaLocale, RecordsKeepTheDecimalPoint) {
    const char* locale = SimRunsOnWindows() ? kDecimalCommaLocaleWindows : kDecimalCommaLocalePosix;
    // twxpl-sim runs on this machine's C library unless it runs under Wine, which has its own.
    if (!SimRunsOnWindows() && !ProcessLocale(locale).active()) {
        GTEST_SKIP() << "locale " << locale << " is not installed (CI generates it)";
    }
    Launch({"--still", "--locale", locale, "--datarefs",
            folder_.WriteFile("position.txt",
                              "sim/flightmodel/position/latitude=47.5\n"
                              "sim/flightmodel/position/longitude=-122.25\n"
                              "sim/flightmodel/position/elevation=100\n")});
    EXPECT_EQ(Record("TESTCONN", "TESTCONN()").substr(0, 32), "47.500000;-122.250000;328.083990");
}

}  // namespace
}  // namespace e2e
