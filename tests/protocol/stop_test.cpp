// Stopping the server while clients do what clients on a real network do: keep connections open,
// send half a request, stop reading, wait for writes. "Stop server", disabling the plugin and
// quitting X-Plane each hold the simulator's main thread 20 ms at most; afterwards no write is
// applied, a new start works at once, and nothing of the server is left behind, nor of a start
// that failed.
#include <civetweb.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "main_thread_hold.h"
#include "plugin_in_host.h"
#include "process_entries.h"
#include "protocol/server.h"
#include "raw_http.h"
#include "under_wine.h"

namespace {

using namespace std::chrono_literals;
using ::testing::StartsWith;

struct Clients {
    const char* what;
    int connections;
    std::string sent;  // what each sends, then nothing more; none reads
};

std::ostream& operator<<(std::ostream& out, const Clients& clients) {
    return out << clients.what;
}

const Clients kClients[] = {
    {"one idle connection", 1, ""},
    {"fifty silent connections", 50, ""},
    {"half a request", 1, "GET /?SET_SQUAWK(7000) HT"},
    {"headers that never end", 5, "GET /?UPDAP() HTTP/1.1\r\nHost: x\r\nX-Slow: 1\r\n"},
    {"readers that never read", 5, "GET /?TESTVARS() HTTP/1.1\r\nHost: x\r\n\r\n"},
    {"more slow clients than workers", 60, "GET /?UPDAP() HTTP/1.1\r\nHost: x\r\n"},
};

class StopWithClients : public ::testing::TestWithParam<Clients> {
  protected:
    void SetUp() override {
        descriptors_before = OpenDescriptors();
        threads_before = ThreadsOnceEndingOnesAreGone();
        ASSERT_NE(plugin.Start(), 0);
        for (int i = 0; i < GetParam().connections; ++i) {
            connections.push_back(
                std::make_unique<testhttp::Connection>(plugin.port(), testhttp::ClientAddress(i)));
            ASSERT_TRUE(connections.back()->connected());
            connections.back()->Send(GetParam().sent);
        }
        RunFrames(100ms);  // the library's workers wait on the connections now
    }

    void RunFrames(std::chrono::milliseconds how_long) {
        const auto end = std::chrono::steady_clock::now() + how_long;
        while (std::chrono::steady_clock::now() < end) {
            xphost::RunFrame();
            std::this_thread::sleep_for(1ms);
        }
    }

    PluginInHost plugin;
    std::vector<std::unique_ptr<testhttp::Connection>> connections;
    std::ptrdiff_t descriptors_before = 0;
    std::ptrdiff_t threads_before = 0;
};

TEST_P(StopWithClients, StopServerHoldsTheMainThreadBrieflyAndANewStartWorks) {
    EXPECT_LE(HeldMs([&] { plugin.Choose("Stop server"); }), MainThreadBoundMs());
    EXPECT_FALSE(ServerRunning());
    EXPECT_LE(HeldMs([&] { ASSERT_NE(plugin.Start(), 0); }), RestartBoundMs())
        << "the new start came too late";
    EXPECT_EQ(plugin.Get("/?TESTCONN()").status, 200);
    EXPECT_TRUE(xphost::Journal().empty()) << "a half-sent write was applied";
}

TEST_P(StopWithClients, QuittingHoldsTheMainThreadBrieflyAndLeavesNothingBehind) {
    EXPECT_LE(HeldMs([] { XPluginDisable(); }), MainThreadBoundMs());
    EXPECT_LE(HeldMs([] { XPluginStop(); }), MainThreadBoundMs());
    EXPECT_FALSE(ServerRunning());
    connections.clear();
    if (threads_before < 0) {
        GTEST_SKIP() << "this system does not show a process's threads and descriptors";
    }
    EXPECT_EQ(ThreadsOnceBackTo(threads_before), threads_before)
        << "a thread of the server outlived XPluginStop";
    EXPECT_EQ(OpenDescriptors(), descriptors_before);
}

INSTANTIATE_TEST_SUITE_P(Clients, StopWithClients, ::testing::ValuesIn(kClients),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c != '\0'; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

TEST(StopWithWritesWaiting, TheWaitingWritesRunOnceAndAreAnsweredNoneAfterTheStop) {
    PluginInHost plugin;
    ASSERT_NE(plugin.Start(), 0);
    constexpr int kWriters = 50;
    std::vector<std::future<testhttp::Reply>> writes;
    for (int i = 0; i < kWriters; ++i) {
        writes.push_back(std::async(std::launch::async, [&plugin, i] {
            return testhttp::Get(plugin.port(), "/?SET_SQUAWK(" + std::to_string(1000 + i) + ")",
                                 10s, testhttp::ClientAddress(i));
        }));
    }
    std::this_thread::sleep_for(300ms);  // the writes wait for a frame that does not come
    EXPECT_LE(HeldMs([&] { plugin.Choose("Stop server"); }), MainThreadBoundMs());
    std::map<int, int> applied;
    for (const xphost::JournalEntry& entry : xphost::Journal()) {
        ++applied[static_cast<int>(entry.value)];
    }
    EXPECT_EQ(applied.size(), static_cast<std::size_t>(kWriters));
    for (const auto& [code, count] : applied) {
        EXPECT_EQ(count, 1) << code;
    }
    for (auto& write : writes) {
        const testhttp::Reply reply = write.get();
        EXPECT_EQ(reply.status, 200) << "a write that was applied is answered";
        EXPECT_THAT(reply.body, StartsWith("SET_SQUAWK;;ok;"));
    }
    const std::size_t journal_after_stop = xphost::Journal().size();
    FinishStopping();
    for (int frame = 0; frame < 5; ++frame) {
        xphost::RunFrame();
    }
    EXPECT_EQ(xphost::Journal().size(), journal_after_stop) << "a write ran after the stop";
}

// What a start makes of the HTTP library's process-wide state (a thread-local key whose
// destructor is in the plugin file, its locks) must be released by its stop, and at once by a
// start that fails: an unloaded plugin may leave nothing registered in the process.
// mg_exit_library says whether anything was left to release.
TEST(StopAndStart, EveryStopAndEveryFailedStartReleaseTheLibrary) {
    PluginInHost plugin;
    ASSERT_NE(plugin.Start(), 0);
    plugin.Choose("Stop server");
    FinishStopping();
    EXPECT_EQ(mg_exit_library(), 0u) << "the stop left the library initialised";

    testhttp::PortHolder holder;
    ASSERT_TRUE(holder.holding());
    plugin.WriteSettings("server_port=" + std::to_string(holder.port()) + "\n");
    EXPECT_EQ(plugin.Start(), 0);
    EXPECT_EQ(mg_exit_library(), 0u) << "the failed start left the library initialised";
}

TEST(StopAndStart, TwentyCyclesWithSlowClientsLeaveNoDescriptorBehind) {
    PluginInHost plugin;
    const std::ptrdiff_t before = OpenDescriptors();
    if (before < 0) {
        GTEST_SKIP() << "this system does not show a process's descriptors";
    }
    for (int cycle = 0; cycle < 20; ++cycle) {
        ASSERT_NE(plugin.Start(), 0);
        std::vector<std::unique_ptr<testhttp::Connection>> slow;
        for (int i = 0; i < 60; ++i) {
            slow.push_back(
                std::make_unique<testhttp::Connection>(plugin.port(), testhttp::ClientAddress(i)));
            ASSERT_TRUE(slow.back()->connected());
            slow.back()->Send("GET /?UPDAP() HTTP/1.1\r\n");
        }
        std::this_thread::sleep_for(20ms);
        plugin.Choose("Stop server");
        FinishStopping();
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
