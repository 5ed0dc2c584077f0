// Clients that would take the server from the apps: bodies sent slowly or never ended, headers
// sent slowly, replies never read, chunk sizes beyond 64 bits, and more connections from one
// address than a tablet ever opens. An app, from an address of its own, is answered within a
// second throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hostile_clients.h"
#include "main_thread_hold.h"
#include "plugin_in_host.h"
#include "protocol/connection_cap.h"
#include "raw_http.h"

namespace {

using namespace std::chrono_literals;

constexpr char kApp[] = "127.0.0.2";
// No address is spared the cap, the simulator's own computer's neither.
constexpr char kHostile[] = "127.0.0.1";
constexpr int kHostileConnections = 60;

// An app's request takes a few milliseconds here, under 100 ms in a sanitized build or under
// Wine; behind clients holding every worker it waited seconds, or as long as they went on.
constexpr double kAppBoundMs = 1000;

std::string Request(const std::string& query, const std::string& headers = "") {
    return "GET /?" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

std::string CappedLine(const std::string& address) {
    return "TW: " + address + " opened more than " + std::to_string(ConnectionCap::kPerAddress) +
           " connections at once; the others are closed until it has fewer (an app needs one or "
           "two)\n";
}

long LinesOf(const std::string& line) {
    const std::vector<std::string> log = xphost::LogTexts();
    return std::count(log.begin(), log.end(), line);
}

class HostileClientsTest : public ::testing::TestWithParam<testhttp::HostileKind> {
  protected:
    void SetUp() override { ASSERT_NE(plugin.Start(), 0); }

    PluginInHost plugin;
};

TEST_P(HostileClientsTest, SixtyFromOneAddressLeaveTheAppsAnsweredWithinASecond) {
    const std::size_t log_entries = xphost::LogTexts().size();
    const testhttp::AppPolls polls = plugin.WithFrames([&] {
        const testhttp::HostileCrowd crowd(plugin.port(), GetParam(), kHostileConnections,
                                           kHostile);
        return testhttp::PollAsAnApp(plugin.port(), kApp, 2500ms, [](const testhttp::Reply& reply) {
            return IsSignedReplyTo(reply, "UPDCOCKPIT()");
        });
    });
    xphost::RunFrame();
    EXPECT_GT(polls.answered, 10);
    EXPECT_EQ(polls.bad, 0);
    EXPECT_LE(polls.longest_ms, kAppBoundMs);
    // Said once at most: clients that never read may not even meet the cap, as the server lets
    // go of them once their reply is in the system's buffers.
    const std::vector<std::string> log = xphost::LogTexts();
    EXPECT_LE(std::count(log.begin() + static_cast<std::ptrdiff_t>(log_entries), log.end(),
                         CappedLine(kHostile)),
              1);
    EXPECT_TRUE(xphost::Journal().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileClientsTest, ::testing::ValuesIn(testhttp::HostileKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

class ServedClientsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(plugin.Start(), 0); }

    // Of `count` connections opened from `from` one after another, each sending the start of a
    // request before the next opens, how many the server answers once they end their requests.
    int Answered(const std::string& from, int count) {
        return plugin.WithFrames([&] {
            std::vector<std::unique_ptr<testhttp::Connection>> connections;
            for (int i = 0; i < count; ++i) {
                connections.push_back(std::make_unique<testhttp::Connection>(plugin.port(), from));
                connections.back()->Send("GET /?TESTCONN() HTTP/1.1\r\n");
            }
            std::this_thread::sleep_for(200ms);
            int answered = 0;
            for (auto& connection : connections) {
                connection->Send("Host: 127.0.0.1\r\n\r\n");
                if (connection->Receive(16384, 5s).rfind("HTTP/1.1 200 OK", 0) == 0) {
                    ++answered;
                }
            }
            return answered;
        });
    }

    // Answered(from, count) once the server has let go of the connections closed before
    // (a worker sees a client's end at its next read).
    int AnsweredOnceReleased(const std::string& from, int count) {
        int answered = 0;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        do {
            answered = Answered(from, count);
        } while (answered < ConnectionCap::kPerAddress &&
                 std::chrono::steady_clock::now() < deadline);
        return answered;
    }

    PluginInHost plugin;
};

TEST_F(ServedClientsTest, NoAddressHoldsMoreThanTheCapAndItIsSaidOncePerStart) {
    const int beyond = ConnectionCap::kPerAddress + 4;
    EXPECT_EQ(Answered(kHostile, beyond), ConnectionCap::kPerAddress);
    // The connections it held have ended; the address is served again, still up to the cap.
    EXPECT_EQ(AnsweredOnceReleased(kHostile, beyond), ConnectionCap::kPerAddress);
    // Another address is counted apart.
    EXPECT_EQ(Answered("127.0.0.3", ConnectionCap::kPerAddress), ConnectionCap::kPerAddress);
    xphost::RunFrame();
    EXPECT_EQ(LinesOf(CappedLine(kHostile)), 1);
    EXPECT_EQ(LinesOf(CappedLine("127.0.0.3")), 0);

    plugin.Choose("Stop server");
    ASSERT_NE(plugin.Start(), 0);
    EXPECT_EQ(Answered(kHostile, beyond), ConnectionCap::kPerAddress);
    xphost::RunFrame();
    EXPECT_EQ(LinesOf(CappedLine(kHostile)), 2);
}

// However a connection ends, it gives its place back.
TEST_F(ServedClientsTest, EveryConnectionThatEndsGivesItsPlaceBack) {
    struct Ending {
        const char* what;
        std::string sent;
        bool reset;
    };
    const std::vector<Ending> endings = {
        {"closed after its request", Request("TESTCONN()"), false},
        {"closed before its request", "", false},
        {"closed mid-request", "GET /?TESTCONN() HTTP/1.1\r\nHo", false},
        {"reset mid-request", "GET /?TESTCONN() HTTP/1.1\r\nHo", true},
        {"body left unsent", Request("TESTCONN()", "Content-Length: 1000\r\n") + "12345", false},
        {"reset with its body unsent", Request("TESTCONN()", "Content-Length: 1000\r\n"), true},
        {"bad request", "NONSENSE\r\n\r\n", false},
    };
    const std::string from = "127.0.0.4";
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        plugin.WithFrames([&] {
            for (int i = 0; i < ConnectionCap::kPerAddress; ++i) {
                testhttp::Connection connection(plugin.port(), from);
                connection.Send(ending.sent);
                std::this_thread::sleep_for(5ms);
                if (ending.reset) {
                    connection.Reset();
                }
            }
            return 0;
        });
        EXPECT_EQ(AnsweredOnceReleased(from, ConnectionCap::kPerAddress + 1),
                  ConnectionCap::kPerAddress);
    }
}

// A request with a body gets its reply at once; then the body gets half a second, whatever
// pace it comes at, where each of its reads waited up to 3 s anew and a drip kept the worker.
TEST_F(ServedClientsTest, ASlowBodyGetsItsReplyAndIsLetGoOfWithinItsTime) {
    struct SlowBody {
        const char* what;
        std::string headers;
        std::string drip;
    };
    const std::vector<SlowBody> bodies = {
        {"Content-Length", "Content-Length: 100000\r\n", "x"},
        {"chunked", "Transfer-Encoding: chunked\r\n", "1\r\nx\r\n"},
    };
    const std::string from = "127.0.0.5";
    for (const SlowBody& body : bodies) {
        SCOPED_TRACE(body.what);
        struct Outcome {
            std::string reply;
            double held_ms = 0;
        };
        const Outcome outcome = plugin.WithFrames([&] {
            testhttp::Connection connection(plugin.port(), from);
            Outcome seen;
            seen.held_ms = HeldMs([&] {
                connection.Send(Request("UPDRADIOHD()", body.headers) + body.drip);
                const auto end = std::chrono::steady_clock::now() + 20s;
                while (std::chrono::steady_clock::now() < end) {
                    std::this_thread::sleep_for(50ms);
                    seen.reply += connection.Receive(16384, 0ms);
                    if (!connection.Send(body.drip)) {
                        break;
                    }
                }
            });
            return seen;
        });
        const std::string::size_type head_end = outcome.reply.find("\r\n\r\n");
        ASSERT_NE(head_end, std::string::npos) << outcome.reply;
        const std::string reply_body = outcome.reply.substr(head_end + 4);
        EXPECT_EQ(outcome.reply.substr(0, head_end + 4),
                  "HTTP/1.1 200 OK\r\nContent-Type: text/json\r\nContent-Length: " +
                      std::to_string(reply_body.size()) + "\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(reply_body.rfind("UPDRADIOHD;", 0), 0u);
        EXPECT_TRUE(SignatureVerifies(reply_body)) << reply_body;
        // 500 ms by design; a worker held as long as the drip lasted is the fault.
        EXPECT_LE(outcome.held_ms, 5000);
        EXPECT_EQ(AnsweredOnceReleased(from, ConnectionCap::kPerAddress + 1),
                  ConnectionCap::kPerAddress);
    }
}

struct SizedBody {
    const char* what;
    std::string headers;
    std::string body;
    bool signed_reply;  // otherwise refused by the library ("411")
};

// Sizes beyond what 64 bits hold, or whose sum would: the request is answered or refused, the
// connection ends, nothing overflows (the sanitized builds stop at the first signed overflow).
TEST_F(ServedClientsTest, SizesBeyondSixtyFourBitsAreAnsweredAndOverflowNothing) {
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    const std::vector<SizedBody> cases = {
        {"chunk of 2^63 - 1 bytes", chunked, "7fffffffffffffff\r\nabc", true},
        {"chunk of 2^64 - 1 bytes", chunked, "ffffffffffffffff\r\nabc", true},
        {"chunk of 2^64 bytes", chunked, "10000000000000000\r\nabc", true},
        {"chunk of 2^32 bytes", chunked, "100000000\r\nabc", true},
        {"two chunks adding up past 2^63", chunked, "2\r\nab\r\n7ffffffffffffffe\r\nabc", true},
        {"Content-Length 2^63 - 1", "Content-Length: 9223372036854775807\r\n", "abc", true},
        {"Content-Length 2^64", "Content-Length: 18446744073709551616\r\n", "abc", false},
    };
    for (const SizedBody& sized : cases) {
        SCOPED_TRACE(sized.what);
        const testhttp::Reply reply =
            plugin.Exchange(Request("UPDCOCKPIT()", sized.headers) + sized.body);
        if (sized.signed_reply) {
            EXPECT_TRUE(IsSignedReplyTo(reply, "UPDCOCKPIT()")) << reply.raw;
        } else {
            EXPECT_EQ(reply.status, 411) << reply.raw;
        }
        EXPECT_TRUE(IsSignedReplyTo(plugin.Get("/?TESTCONN()"), "TESTCONN()"));
    }
    EXPECT_TRUE(xphost::Journal().empty());
}

}  // namespace
