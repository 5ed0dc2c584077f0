#include "shell/connection_item.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionItem, SaysWhetherAndHowLongAgoAnAppAsked) {
    using std::chrono::seconds;
    const AppRequests::Clock::time_point now = AppRequests::Clock::now();
    EXPECT_EQ(ConnectionItemText(std::nullopt, now), "No app has connected yet");
    const std::pair<AppRequests::Clock::duration, const char*> cases[] = {
        {seconds(0), "Last app request: 192.168.1.23, 0 s ago"},
        {std::chrono::milliseconds(2900), "Last app request: 192.168.1.23, 2 s ago"},
        {seconds(59), "Last app request: 192.168.1.23, 59 s ago"},
        {seconds(60), "Last app request: 192.168.1.23, 1 min ago"},
        {seconds(3599), "Last app request: 192.168.1.23, 59 min ago"},
        {seconds(7300), "Last app request: 192.168.1.23, 2 h ago"},
        {-seconds(1), "Last app request: 192.168.1.23, 0 s ago"},  // recorded after `now` was read
    };
    for (const auto& [age, text] : cases) {
        EXPECT_EQ(ConnectionItemText(AppRequests::Last{"192.168.1.23", now - age}, now), text);
    }
}

}  // namespace
