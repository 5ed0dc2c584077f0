// The server under abuse: malformed and oversized requests, stalled and vanishing clients,
// restarts under load, and many clients at once. None of it may crash the simulator, apply a
// write twice or late, or keep the stop waiting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "main_thread_hold.h"
#include "plugin_in_host.h"
#include "protocol/server.h"
#include "raw_http.h"
#include "sanitized_build.h"
#include "support/text.h"
#include "under_wine.h"

namespace {

using namespace std::chrono_literals;
using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Each test starts with the plugin's server running. SetUp fails the test unless Start returns a
// nonzero port, and every request below goes to that port.
class RobustnessTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(plugin.Start(), 0); }

    // The server still answers a good request, signed.
    void ExpectStillServing() {
        // A plain read, sent after each abuse to show that the server still answers. Its body must
        // pass SignatureVerifies with the one-argument form.
        const testhttp::Reply reply = plugin.Get("/?TESTCONN()");
        EXPECT_EQ(reply.status, 200);
        EXPECT_TRUE(SignatureVerifies(reply.body)) << reply.body;
    }

    PluginInHost plugin;
};

// One abuse case: a trace name, the exact bytes sent, and whether a signed plugin reply is
// required.
struct BadRequest {
    const char* what;
    std::string request;
    bool signed_reply;  // a signed 200 from the plugin; otherwise the library's own error or none
};

// Most cases end in a proper request tail, so only the query is odd. The rest break the request
// line, the path or the headers instead.
std::vector<BadRequest> BadRequests() {
    const std::string get = "GET /?";
    const std::string tail = " HTTP/1.1\r\nHost: x\r\n\r\n";
    std::string high_bytes;
    // Appends the 128 byte values from 128 to 255, one each, raw and unescaped, into the method
    // name.
    for (int b = 128; b < 256; ++b) {
        high_bytes += static_cast<char>(b);
    }
    // The large cases have fixed sizes: the 100 KB case holds 102400 digits between the
    // parentheses, and the comma case 5000 commas. The same kinds of bytes must get a signed reply
    // when percent-escaped, but not when sent raw.
    return {
        {"garbage request line", "NONSENSE\r\n\r\n", false},
        {"no HTTP version", "GET /?TESTCONN()\r\n\r\n", false},
        {"empty request", "\r\n\r\n", false},
        {"binary junk", std::string("\x00\x01\x02\xff\r\n\r\n", 8), false},
        {"query of 100 KB", get + "SET_COM1(" + std::string(100 * 1024, '1') + ")" + tail, false},
        {"bytes of 128 and above", get + "TESTCONN" + high_bytes + "()" + tail, false},
        {"escaped bytes of 128 and above", get + "TESTCONN%C3%A9%FF()" + tail, true},
        {"control characters", get + "SET_SQUAWK(\x01\x02\x7f)" + tail, false},
        {"%00 and escapes", get + "SET_SQUAWK(%00)" + tail, true},
        {"escaped method", get + "%53ET_SQUAWK(7000)" + tail, true},
        {"integer beyond 32 bits", get + "SET_SQUAWK(4294967296)" + tail, true},
        {"negative beyond 32 bits", get + "SET_AP_ALT(-9999999999)" + tail, true},
        {"nested parentheses", get + "SET_SQUAWK((7000))" + tail, true},
        {"unbalanced parentheses", get + "SET_COM1(((122800,118000" + tail, true},
        {"only parentheses", get + ")))(((" + tail, true},
        {"empty parameters", get + "SET_COM1(,)" + tail, true},
        {"absent parameters", get + "SET_NAV1" + tail, true},
        {"thousands of commas", get + "SET_COM1(" + std::string(5000, ',') + ")" + tail, true},
        {"format directives", get + "%25s%25s%25n%s%n(1,2)" + tail, true},
        {"path traversal", "GET /../../etc/passwd" + tail, false},
        {"path traversal with query", "GET /../../etc/passwd?TESTVARS()" + tail, true},
        {"encoded traversal", "GET /%2e%2e/%2e%2e/etc/passwd" + tail, false},
        {"absolute URI", "GET http://127.0.0.1/?UPDAP() HTTP/1.1\r\n\r\n", false},
        {"header flood", "GET /?UPDAP() HTTP/1.1\r\n" + std::string(200, 'X') + ": y\r\n\r\n",
         true},
    };
}

// Checks each case's answer and then the server's health before the next case, so a case that
// breaks the server fails under its own trace name.
TEST_F(RobustnessTest, BadInputGetsABoundedAnswerAndNeverAFile) {
    for (const BadRequest& bad : BadRequests()) {
        SCOPED_TRACE(bad.what);
        const testhttp::Reply reply = plugin.Exchange(bad.request);
        // The text root: would mark a served password file, so no reply may contain it, whatever
        // the case.
        EXPECT_THAT(reply.raw, Not(HasSubstr("root:"))) << "a file was served";
        if (bad.signed_reply) {
            EXPECT_EQ(reply.status_line, "HTTP/1.1 200 OK");
            // Content-Length must match the body exactly, so a truncated or padded signed reply
            // fails here.
            EXPECT_EQ(testhttp::Header(reply, "Content-Length"), std::to_string(reply.body.size()));
            EXPECT_TRUE(SignatureVerifies(reply.body)) << reply.body.substr(0, 200);
        } else if (reply.status != 0) {
            EXPECT_TRUE(reply.status == 200 || (reply.status >= 400 && reply.status < 600))
                << reply.status_line;
            // Outside the signed cases, a 200 may only be the greeting page or a record containing
            // ;ok;.
            if (reply.status == 200) {
                EXPECT_THAT(reply.body,
                            AnyOf(HasSubstr("Hello from Tarnwing Server!"), HasSubstr(";ok;")));
            }
        }
        ExpectStillServing();
    }
    // Nothing malformed may have reached the cockpit.
    for (const xphost::JournalEntry& entry : xphost::Journal()) {
        ADD_FAILURE() << "written: " << entry.path << " = " << entry.Text();
    }
}

// The stalled client sends only part of a request line, never its end, and keeps the connection
// open for the whole test.
TEST_F(RobustnessTest, AStalledClientDelaysNeitherOthersNorTheStop) {
    testhttp::Connection stalled(plugin.port());
    ASSERT_TRUE(stalled.connected());
    ASSERT_TRUE(stalled.Send("GET /?SET_SQUAWK(7000) HT"));
    for (int i = 0; i < 5; ++i) {
        ExpectStillServing();
    }
    // HeldMs times how long the menu choice holds the calling thread. It must stay within the main
    // thread's bound even though one connection is still half read.
    EXPECT_LE(HeldMs([&] { plugin.Choose("Stop server"); }), MainThreadBoundMs())
        << "the stop waited for the stalled client";
    EXPECT_FALSE(ServerRunning());
    // The half-sent SET_SQUAWK never completed, so it must not have been applied.
    EXPECT_TRUE(xphost::Journal().empty());
}

// Fifty clients each send a full read and then reset. Even-numbered clients first call Receive(1,
// 10s), so resets both before and during the reply are covered.
TEST_F(RobustnessTest, ClientsThatVanishMidReplyHarmNothing) {
    for (int i = 0; i < 50; ++i) {
        testhttp::Connection client(plugin.port());
        ASSERT_TRUE(client.connected());
        client.Send("GET /?TESTVARS() HTTP/1.1\r\n\r\n");
        if (i % 2 == 0) {
            client.Receive(1, 10s);
        }
        // Reset instead of a clean close, so the reply's writes fail.
        client.Reset();
    }
    ExpectStillServing();
}

// Four client threads send requests without pause while the main thread stops and starts the
// server fifty times, with five frames before each stop. The threads share keep_sending and
// answered with the main thread through atomics.
TEST_F(RobustnessTest, StartAndStopFiftyTimesUnderLoad) {
    std::atomic<bool> keep_sending{true};
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 4; ++c) {
        clients.emplace_back([&, c] {
            for (int i = 0; keep_sending; ++i) {
                // One request in three is a write. For client 1 with i = 2, (2 + 1) % 3 == 0 gives
                // SET_SQUAWK(1234).
                const std::string query = (i + c) % 3 == 0 ? "SET_SQUAWK(1234)" : "UPDCOCKPIT()";
                const testhttp::Reply reply = testhttp::Get(plugin.port(), "/?" + query, 5s);
                if (reply.status == 200) {
                    ++answered;
                }
                // While the server is down, connections fail at once; the short sleep keeps those
                // retries from spinning.
                if (!reply.connected) {
                    std::this_thread::sleep_for(1ms);
                }
            }
        });
    }
    double longest_stop_ms = 0;
    double longest_start_ms = 0;
    // Counts cycles whose start did not log Server started during the Start server choice itself,
    // that is, starts completed at a later frame.
    int starts_made_at_a_later_frame = 0;
    for (int cycle = 0; cycle < 50; ++cycle) {
        for (int frame = 0; frame < 5; ++frame) {
            xphost::RunFrame();
            std::this_thread::sleep_for(2ms);
        }
        // Keeps the longest time any stop held the main thread; it is checked against the bound
        // after the loop.
        longest_stop_ms = std::max(longest_stop_ms, HeldMs([&] { plugin.Choose("Stop server"); }));
        ASSERT_FALSE(ServerRunning());
        // Every other cycle, frames without a server first; otherwise a start right away.
        if (cycle % 2 == 0) {
            const std::size_t journal_after_stop = xphost::Journal().size();
            for (int frame = 0; frame < 3; ++frame) {
                xphost::RunFrame();
            }
            EXPECT_EQ(xphost::Journal().size(), journal_after_stop) << "a write ran after the stop";
        }
        // The log size before the start marks where this start's lines begin.
        const std::size_t log_entries = xphost::LogTexts().size();
        longest_start_ms =
            std::max(longest_start_ms, HeldMs([&] { plugin.Choose("Start server"); }));
        ASSERT_TRUE(ServerRunning());
        const std::vector<std::string> log = xphost::LogTexts();
        // Searches only the lines added since Start server was chosen.
        if (std::find(log.begin() + static_cast<std::ptrdiff_t>(log_entries), log.end(),
                      "TW: Server started\n") == log.end()) {
            ++starts_made_at_a_later_frame;
        }
        // Waits until the start completes, looking only at log lines from log_entries on. A zero
        // result fails and ends the test.
        ASSERT_NE(plugin.AwaitStart(log_entries), 0);
    }
    keep_sending = false;
    // The joins run inside WithFrames, so frames keep running while the clients finish their last
    // requests, some of which are writes that wait for a frame.
    plugin.WithFrames([&] {
        for (std::thread& client : clients) {
            client.join();
        }
        return 0;
    });
    EXPECT_GT(answered, 0);
    EXPECT_LE(longest_stop_ms, MainThreadBoundMs());
    EXPECT_LE(longest_start_ms, MainThreadBoundMs());
    // A start that waited for the stop on the main thread would never be made at a later frame.
    EXPECT_GT(starts_made_at_a_later_frame, 0);
}

// Eight writes, codes 4000 to 4007, each from its own client address, are sent while no frames
// run, so all of them wait. The plugin is then disabled and stopped directly.
TEST_F(RobustnessTest, DisableAndStopWhileWritesWait) {
    std::vector<std::future<testhttp::Reply>> writes;
    for (int i = 0; i < 8; ++i) {
        writes.push_back(std::async(std::launch::async, [this, i] {
            return testhttp::Get(plugin.port(), "/?SET_SQUAWK(" + std::to_string(4000 + i) + ")",
                                 10s, testhttp::ClientAddress(i));
        }));
    }
    std::this_thread::sleep_for(300ms);  // the writes wait for a frame that does not come
    XPluginDisable();
    XPluginStop();
    // Counts how often each code appears in the journal.
    std::map<int, int> applied;
    for (const xphost::JournalEntry& entry : xphost::Journal()) {
        ++applied[static_cast<int>(entry.value)];
    }
    for (auto& write : writes) {
        // get blocks until that client has its reply or its 10 s timeout ends. Only bodies of 200
        // replies are checked.
        const testhttp::Reply reply = write.get();
        if (reply.status == 200) {
            EXPECT_THAT(reply.body, StartsWith("SET_SQUAWK;;ok;"));
        }
    }
    for (const auto& [code, count] : applied) {
        EXPECT_EQ(count, 1) << code;
    }
    // All eight codes must appear, once each: the stop must run every write that was already
    // waiting.
    EXPECT_EQ(applied.size(), 8u) << "writes handed over before the stop run during the stop";
    EXPECT_FALSE(ServerRunning());
}

// Reads the VmRSS line of /proc/self/status, such as "VmRSS:   52340 kB". substr(6) drops the
// label, and stol skips the spaces and stops at the unit, giving 52340. Returns 0 when the file or
// the line is missing.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// Sixteen clients send 1250 requests each, 20000 in all, while frames run. The written values
// encode their client, so the journal can be split by client and compared, in order, with what
// each client sent.
TEST_F(RobustnessTest, SixteenClientsTwentyThousandRequestsEachWriteOnceInOrder) {
    constexpr int kClients = 16;
    constexpr int kRequestsEach = 1250;
    const std::vector<std::string> reads = {"UPDCOCKPIT()",
                                            "TESTCONN()",
                                            "TESTCON()",
                                            "USRCONN()",
                                            "UPDCOMM()",
                                            "UPDTEST()",
                                            "UPDMAP()",
                                            "UPDMAPHD()",
                                            "UPDNAV()",
                                            "NAVCONN()",
                                            "UPDAP()",
                                            "APCONN()",
                                            "UPDRADIOHD()",
                                            "UPDHSI()",
                                            "RESET_DRIFT()",
                                            "GET_FPL_LIST()",
                                            "GET_FPL_DEMO()",
                                            "GET_FPL()",
                                            "GET_FPL_DEMO_LIST()",
                                            "TESTVARS()"};
    std::atomic<int> bad_replies{0};
    std::atomic<int> replies{0};
    std::vector<std::vector<int>> written(kClients);  // the values each client wrote, in order
    long resident_after_warmup = 0;
    plugin.WithFrames([&] {
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                for (int i = 0; i < kRequestsEach; ++i) {
                    // c * 100000 + i is unique and decodes back to c, because i stays below 1250.
                    // Client 3, request 16 gives 300016, and 300016 / 100000 is 3.
                    const int value = c * 100000 + i;
                    std::string query;
                    // An i % 8 of 0, 4 or 6 picks a write. Of 1250 requests, 157 are SET_SQUAWK,
                    // 156 SET_AP_ALT and 156 SET_COM2; the rest cycle through the twenty reads,
                    // offset by client.
                    switch (i % 8) {
                        case 0:
                            query = ssprintf("SET_SQUAWK(%d)", value);
                            break;
                        case 4:
                            query = ssprintf("SET_AP_ALT(%d)", value);
                            break;
                        case 6:
                            // Both frequencies are ten times value. The stored com2 frequency is a
                            // tenth of the parameter (121500 became 12150 in server_test), so its
                            // journal entry equals value itself.
                            query = ssprintf("SET_COM2(%d,%d)", value * 10, value * 10);
                            break;
                        default:
                            query = reads[(i + c) % reads.size()];
                    }
                    const testhttp::Reply reply =
                        testhttp::Get(plugin.port(), "/?" + query, 10s, testhttp::ClientAddress(c));
                    ++replies;
                    if (!IsSignedReplyTo(reply, query)) {
                        ++bad_replies;
                    }
                    // The write is recorded as sent whatever its reply; bad replies are counted
                    // separately above.
                    if (query.rfind("SET_", 0) == 0) {
                        written[c].push_back(value);
                    }
                }
            });
        }
        // Memory is first measured once 2000 replies are in, so the growth covers only the
        // remaining 18000 requests.
        while (replies < 2000) {
            std::this_thread::sleep_for(1ms);
        }
        resident_after_warmup = ResidentKilobytes();
        for (std::thread& client : clients) {
            client.join();
        }
        return 0;
    });
    const long resident_growth_kb = ResidentKilobytes() - resident_after_warmup;

    EXPECT_EQ(replies, kClients * kRequestsEach);
    EXPECT_EQ(bad_replies, 0);
    // Each write in the journal exactly once, and each client's writes in the order it sent them.
    std::vector<std::vector<int>> journaled(kClients);
    for (const xphost::JournalEntry& entry : xphost::Journal()) {
        if (entry.path == "sim/cockpit/radios/com2_stdby_freq_hz") {
            continue;  // the second half of SET_COM2, checked through the first
        }
        // value / 100000 gives the client index, as built above. Skipping the SET_COM2 standby
        // half counts each write once.
        const int value = static_cast<int>(entry.value);
        journaled[value / 100000].push_back(value);
    }
    for (int c = 0; c < kClients; ++c) {
        EXPECT_EQ(journaled[c], written[c]) << "client " << c;
    }
    // The memory bound is enforced only in a plain native build; sanitized and Wine runs still
    // record the growth below.
    if (!kSanitizedBuild && !UnderWine()) {
        EXPECT_LT(resident_growth_kb, 4096) << "resident memory grew under load";
    }
    RecordProperty("resident_growth_kb", static_cast<int>(resident_growth_kb));
}

}  // namespace
