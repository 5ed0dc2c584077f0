/*
 * Checks the text a connection item shows about app requests. ConnectionItemText gives the age of
 * the last request in whole seconds, minutes or hours, or says that no app has connected.
 * FromAnotherDevice decides whether a request's address is neither loopback nor one of the
 * computer's own addresses. A ConnectionItem holds a firewall warning given through Warn, and its
 * Text shows that warning in place of the request text until a request arrives from another
 * device. Warn returns true only for a warning this item has not been given before.
 */
#include "shell/connection_item.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionItem, SaysWhetherAndHowLongAgoAnAppAsked) {
    using std::chrono::seconds;
    const AppRequests::Clock::time_point now = AppRequests::Clock::now();
    EXPECT_EQ(ConnectionItemText(std::nullopt, now), "No app has connected yet");
    // Ages are cut down, not rounded: 2900 ms shows as 2 s, 3599 s as 59 min and 7300 s as 2 h. 60
    // s is the first age shown in minutes, and a negative age shows as 0 s.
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

namespace {

// value() throws if the text does not parse, so only well-formed literals belong here.
IpAddress V4(const char* text) {
    return ParseIPv4(text).value();
}

TEST(ConnectionItem, ARequestFromAnotherDeviceIsNeitherLoopbackNorTheComputersOwn) {
    const std::vector<IpAddress> own = {V4("192.168.1.20"), ParseIPv6("2001:db8::20").value()};
    const std::pair<const char*, bool> cases[] = {
        {"192.168.1.23", true},  {"2001:db8::23", true},    {"192.168.1.20", false},
        {"2001:db8::20", false}, {"127.0.0.1", false},      {"127.0.0.2", false},
        {"::1", false},          {"not an address", false},
    };
    for (const auto& [address, another] : cases) {
        EXPECT_EQ(FromAnotherDevice(address, own), another) << address;
    }
}

TEST(ConnectionItem, TheFirewallsWarningStaysUntilAnAppOnAnotherDeviceHasAsked) {
    const AppRequests::Clock::time_point now = AppRequests::Clock::now();
    const std::vector<IpAddress> own = {V4("192.168.1.20")};
    const std::string warning = "Windows treats the Wi-Fi Home-5G as a public network, ...";
    ConnectionItem item;
    EXPECT_EQ(item.Text(std::nullopt, now, own), "No app has connected yet");
    EXPECT_TRUE(item.Warn(warning)) << "said aloud";
    EXPECT_EQ(item.Text(std::nullopt, now, own), warning);
    EXPECT_EQ(item.Text(AppRequests::Last{"127.0.0.1", now}, now, own), warning)
        << "this computer's own browser proves nothing";
    // The computer's own address clears the warning no more than loopback does.
    EXPECT_EQ(item.Text(AppRequests::Last{"192.168.1.20", now}, now, own), warning);
    EXPECT_FALSE(item.Warn(warning)) << "said once";
    // A request from another device clears the warning for good, so a later loopback request is
    // shown as the last request.
    EXPECT_EQ(item.Text(AppRequests::Last{"192.168.1.23", now}, now, own),
              "Last app request: 192.168.1.23, 0 s ago");
    EXPECT_EQ(item.Text(AppRequests::Last{"127.0.0.1", now}, now, own),
              "Last app request: 127.0.0.1, 0 s ago")
        << "gone for good";

    ConnectionItem other_network;
    EXPECT_TRUE(other_network.Warn(warning));
    // An empty warning is not said aloud and takes the shown warning away. The item still
    // remembers the earlier one, so giving it again returns false yet shows it again.
    EXPECT_FALSE(other_network.Warn("")) << "a check that found nothing";
    EXPECT_EQ(other_network.Text(std::nullopt, now, own), "No app has connected yet");
    EXPECT_FALSE(other_network.Warn(warning)) << "the same warning again, not said again";
    EXPECT_EQ(other_network.Text(std::nullopt, now, own), warning);
}

}  // namespace
