// The plugin file in twxpl-sim against clients that would take the server from the apps: sixty
// connections from one address sending a body slowly, sending a request's head slowly, or never
// reading their reply, and a body whose chunk size is beyond what 64 bits hold. On Linux and,
// for win.xpl, under Wine, where a closing connection was drained without a bound.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "hostile_clients.h"
#include "raw_http.h"
#include "serving_sim.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr char kApp[] = "127.0.0.2";
constexpr char kHostile[] = "127.0.0.1";  // the cap spares no address
constexpr int kHostileConnections = 60;

// An app's request takes a few milliseconds, under 100 ms under Wine or a sanitizer; behind
// clients holding every worker it waited seconds, or as long as they went on.
constexpr double kAppBoundMs = 1000;

class HostileClients : public ServingSim {
  protected:
    bool Answered(const testhttp::Reply& reply) {
        SignedReply signed_reply;
        return static_cast<bool>(ReadSignedReply(reply, "UPDCOCKPIT", signed_reply));
    }
};

// The frame times twxpl-sim reports at quit: the longest plugin callback's wall time and the
// number of frames, from "sim: plugin time per frame: median N us, p99 N us, max N us; ...
// (N frames)".
struct FrameReport {
    long max_us = 0;
    long frames = 0;
};

std::optional<FrameReport> ReadFrameReport(const std::vector<std::string>& lines) {
    const std::regex report(
        R"(sim: plugin time per frame: median \d+ us, p99 \d+ us, max (\d+) us; .* \((\d+) frames\))");
    for (const std::string& line : lines) {
        std::smatch found;
        if (std::regex_match(line, found, report)) {
            return FrameReport{std::stol(found[1]), std::stol(found[2])};
        }
    }
    return std::nullopt;
}

TEST_F(HostileClients, SixtyOfEachKindFromOneAddressLeaveTheAppsAndTheFramesAlone) {
    Launch({"--still"});
    const auto started = std::chrono::steady_clock::now();
    for (const testhttp::HostileKind& kind : testhttp::HostileKinds()) {
        SCOPED_TRACE(kind.name);
        const testhttp::HostileCrowd crowd(sim_->Port(), kind, kHostileConnections, kHostile);
        const testhttp::AppPolls polls =
            testhttp::PollAsAnApp(sim_->Port(), kApp, 2000ms,
                                  [this](const testhttp::Reply& reply) { return Answered(reply); });
        EXPECT_GT(polls.answered, 5) << sim_->Transcript();
        EXPECT_EQ(polls.bad, 0);
        EXPECT_LE(polls.longest_ms, kAppBoundMs);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_TRUE(sim_->WaitForLine("TW: 127.0.0.1 opened more than 8 connections at once", 5s))
        << sim_->Transcript();

    sim_->Send("quit");
    ASSERT_EQ(sim_->WaitForExit(20s), 0) << sim_->Transcript();
    const std::optional<FrameReport> frames = ReadFrameReport(sim_->Lines());
    ASSERT_TRUE(frames) << sim_->Transcript();
    // At 60 frames a second, none held: the plugin's longest callback takes well under a
    // millisecond (bench/run) and a frame waiting for the server would take seconds.
    EXPECT_GE(frames->frames, static_cast<long>(seconds * 60 / 2)) << sim_->Transcript();
    EXPECT_LE(frames->max_us, 100000) << sim_->Transcript();
}

// The chunk size that overflowed the library's count of the body (a sanitized plugin stopped the
// simulator there): answered, and the server serves on.
TEST_F(HostileClients, AChunkSizeBeyondSixtyFourBitsIsAnsweredAndOverflowsNothing) {
    Launch({"--still"});
    for (const std::string size : {"7fffffffffffffff", "ffffffffffffffff", "100000000"}) {
        SCOPED_TRACE(size);
        const testhttp::Reply reply = testhttp::Exchange(
            sim_->Port(),
            "GET /?UPDRADIOHD() HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n" +
                size + "\r\nabc",
            10s, kApp);
        SignedReply signed_reply;
        EXPECT_TRUE(ReadSignedReply(reply, "UPDRADIOHD", signed_reply)) << sim_->Transcript();
    }
    Record("TESTCONN", "TESTCONN()");
}

}  // namespace
}  // namespace e2e
