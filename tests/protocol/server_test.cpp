/*
 * Tests the plugin's HTTP server from the client side and from the simulator host's side. It
 * checks reply framing and signing, the test page, and reads that follow each published snapshot.
 * It checks that writes are applied only through the host's frames and each only once. It also
 * covers start, stop, disable and enable, with what each logs and speaks. Most tests take a
 * running server from ServerTest and run frames explicitly, through RunFrame or WithFrames,
 * because writes wait for a frame. A settings change needs a stop, WriteSettings and a fresh
 * Start, since a running server keeps the settings it started with.
 */
#include "protocol/server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "plugin_in_host.h"
#include "process_entries.h"
#include "protocol/records.h"
#include "protocol/test_page.h"
#include "simlink/snapshot_exchange.h"
#include "support/text.h"
#include "thread_priorities.h"

namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// Exactly the status line, Content-Type, Content-Length that matches the body, and the notice
// that the server closes the connection after the reply.
void ExpectFraming(const testhttp::Reply& reply, const std::string& content_type) {
    EXPECT_EQ(reply.status_line, "HTTP/1.1 200 OK");
    EXPECT_EQ(reply.headers, "Content-Type: " + content_type + "\r\nContent-Length: " +
                                 std::to_string(reply.body.size()) + "\r\nConnection: close\r\n");
}

// Compares whole log entries, so the text must include its trailing newline, as in "TW: Server
// stopped\n".
bool HasLine(const std::string& text) {
    const std::vector<std::string> log = xphost::LogTexts();
    return std::find(log.begin(), log.end(), text) != log.end();
}

// Each test begins with the server already started; SetUp fails unless Start returns a nonzero
// port.
class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(plugin.Start(), 0); }

    PluginInHost plugin;
};

// The expected log is one exact run of lines in order, from the ini path through Server started.
// The port after Listening on port must equal the one the test connects to.
TEST_F(ServerTest, StartsFromTheMenuAndLogsItsSteps) {
    ASSERT_TRUE(ServerRunning());
    const std::string log = xphost::LogText();
    const std::string port = std::to_string(plugin.port());
    EXPECT_THAT(log, HasSubstr("TW: ini file path: " + plugin.logged_ini_path() +
                               "\nTW: server port: 0\nTW: server_port 0: the system picks a free "
                               "port, another one at every start, so apps cannot know it; Log.txt "
                               "names it (\"Listening on port\")\nTW: Starting server on port 0" +
                               "\nTW: Listening on port " + port + "\nTW: Server started\n"));
    EXPECT_THAT(xphost::Spoken(), Contains("Tarnwing server starting..."));
}

// So that waking one never takes the processor from the simulator's main thread.
TEST(ServerThreads, EveryThreadTheServerStartsRunsBelowTheMainThread) {
    PluginInHost plugin;
    // ThreadSanitizer's runtime starts a thread of its own with the program's first: let that
    // happen before the threads are counted.
    std::thread([] {}).join();
    // Threads that exist before the start are left out of the count. An empty map means the system
    // cannot list threads, and the test is skipped.
    const std::map<unsigned long, bool> before = ThreadsBelowNormal();
    if (before.empty()) {
        GTEST_SKIP() << "this system does not list a process's threads";
    }
    ASSERT_NE(plugin.Start(), 0);
    // Each thread lowers itself once it runs.
    std::map<unsigned long, bool> started;
    // Polls every 10 ms, rebuilding the set of new threads each time so that ended threads drop
    // out. It stops when none is still at normal priority or when 10 s pass.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    do {
        std::this_thread::sleep_for(10ms);
        started.clear();
        for (const auto& [id, below_normal] : ThreadsBelowNormal()) {
            if (before.count(id) == 0) {
                started[id] = below_normal;
            }
        }
    } while (std::any_of(started.begin(), started.end(), [](const auto& t) { return !t.second; }) &&
             std::chrono::steady_clock::now() < deadline);
    for (const auto& [id, below_normal] : started) {
        EXPECT_TRUE(below_normal) << "thread " << id;
    }
    EXPECT_GE(started.size(), 51u) << "the library's 50 workers and its master, and the plugin's";
    // at throws if the calling thread is missing from the list, which also fails the test.
    EXPECT_FALSE(ThreadsBelowNormal().at(ThisThreadId())) << "the main thread was lowered";
}

TEST_F(ServerTest, ARequestWithoutQueryGetsTheTestPage) {
    const testhttp::Reply reply = plugin.Get("/");
    // A request with no query gets HTML that must equal exactly what TestPage builds for the
    // host's version.
    ExpectFraming(reply, "text/html");
    EXPECT_EQ(reply.body, TestPage(xphost::kXPlaneVersion));
    EXPECT_THAT(reply.body, HasSubstr("connect to the X-Plane 12100</li>"));
}

TEST_F(ServerTest, ReadsAreAnsweredWithTheSignedRecord) {
    const testhttp::Reply reply = plugin.Get("/?TESTCONN()");
    // The expected body is the method name, the default record of the currently published snapshot
    // and ;ok;, followed by exactly 32 more characters that the signature check covers.
    ExpectFraming(reply, "text/json");
    const std::string expected_start =
        "TESTCONN;" + get_default_response(PublishedSnapshot()) + ";ok;";
    EXPECT_THAT(reply.body, StartsWith(expected_start));
    EXPECT_EQ(reply.body.size(), expected_start.size() + 32);
    EXPECT_TRUE(SignatureVerifies(reply.body)) << reply.body;
}

TEST_F(ServerTest, ReadRepliesFollowEachPublishedSnapshot) {
    // Enough requests that every worker has answered, and kept, the old reply.
    const auto poll_all_workers = [&](const std::string& expected_item) {
        for (int i = 0; i < 120; ++i) {
            const testhttp::Reply reply = testhttp::Get(plugin.port(), "/?USRCONN()");
            ASSERT_EQ(reply.status, 200);
            ASSERT_THAT(reply.body, HasSubstr(expected_item)) << "request " << i;
        }
    };
    // Setting 12000 and running a frame publishes a new snapshot. Replies carry the frequency
    // times ten, so 12000 appears as 120000.
    xphost::SetInt("sim/cockpit/radios/com2_freq_hz", 12000);
    xphost::RunFrame();
    poll_all_workers(";120000;");
    xphost::SetInt("sim/cockpit/radios/com2_freq_hz", 13000);
    xphost::RunFrame();
    poll_all_workers(";130000;");
}

TEST_F(ServerTest, WritesReachTheSimulatorOnItsMainThread) {
    // The write has completed by the time plugin.Get returns, so the transponder already holds
    // 7000. SET_COM2's 121500 is stored as 12150.
    const testhttp::Reply squawk = plugin.Get("/?SET_SQUAWK(7000)");
    ExpectFraming(squawk, "text/json");
    EXPECT_THAT(squawk.body, StartsWith("SET_SQUAWK;;ok;"));
    EXPECT_TRUE(SignatureVerifies(squawk.body));
    EXPECT_EQ(xphost::GetInt("sim/cockpit/radios/transponder_code"), 7000);

    const testhttp::Reply com = plugin.Get("/?SET_COM2(121500,118000)");
    EXPECT_THAT(com.body, HasSubstr(";121500;118000;ok;"));
    EXPECT_EQ(xphost::GetInt("sim/cockpit/radios/com2_freq_hz"), 12150);
}

TEST_F(ServerTest, AnEmptyQueryIsAnUnknownMethodWithAnEmptyName) {
    // With nothing after the ?, the method name is empty. The record then starts with ;;ok; and is
    // still signed.
    const testhttp::Reply reply = plugin.Get("/?");
    ExpectFraming(reply, "text/json");
    EXPECT_THAT(reply.body, StartsWith(";;ok;"));
    EXPECT_TRUE(SignatureVerifies(reply.body));
    xphost::RunFrame();  // the worker's log line reaches the host on the next frame
    EXPECT_THAT(xphost::LogTexts(), Contains("TW: unknown method: \n"));
}

TEST_F(ServerTest, NeitherPathNorRequestMethodMatters) {
    // When a query exists, the path and the request method are ignored, so a traversal path with a
    // query gets the same record. Without a query, any path gets the greeting page.
    const std::string expected = plugin.Get("/?UPDCOCKPIT()").body;
    EXPECT_EQ(plugin.Get("/any/path?UPDCOCKPIT()").body, expected);
    EXPECT_EQ(
        plugin.Exchange("POST /?UPDCOCKPIT() HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n")
            .body,
        expected);
    EXPECT_EQ(plugin.Get("/../../etc/passwd?UPDCOCKPIT()").body, expected);
    EXPECT_THAT(plugin.Get("/../../etc/passwd").body, HasSubstr("Hello from Tarnwing Server!"));
}

TEST_F(ServerTest, HeadGetsTheHeadersOfGetAndNeverWrites) {
    const std::string get = plugin.Get("/?UPDCOCKPIT()").raw;
    const std::string head = plugin.Exchange("HEAD /?UPDCOCKPIT() HTTP/1.1\r\nHost: x\r\n\r\n").raw;
    // HEAD's raw reply must equal GET's up to and including the blank line; the +4 covers the
    // \r\n\r\n.
    EXPECT_EQ(head, get.substr(0, get.find("\r\n\r\n") + 4));

    const testhttp::Reply page = plugin.Exchange("HEAD / HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(testhttp::Header(page, "Content-Length"),
              std::to_string(TestPage(xphost::kXPlaneVersion).size()));
    EXPECT_EQ(page.body, "");

    // A HEAD carrying a write announces the length its GET reply would have, yet applies nothing,
    // as the empty journal shows.
    const testhttp::Reply write =
        plugin.Exchange("HEAD /?SET_SQUAWK(7001) HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(write.status_line, "HTTP/1.1 200 OK");
    EXPECT_EQ(testhttp::Header(write, "Content-Length"), "47");  // "SET_SQUAWK;;ok;" and 32
    EXPECT_EQ(write.body, "");
    EXPECT_TRUE(xphost::Journal().empty()) << "HEAD wrote to the cockpit";
}

// The server's own page may ask; it is granted nothing (no Access-Control-Allow-*).
TEST_F(ServerTest, OptionsSaysWhatTheServerTakesAndNeverWrites) {
    const testhttp::Reply reply = plugin.Exchange(
        "OPTIONS /?SET_SQUAWK(7001) HTTP/1.1\r\nHost: x\r\nOrigin: http://x\r\n"
        "Access-Control-Request-Method: GET\r\n\r\n");
    // The whole reply is fixed: status, Allow list and close, with no body and no other header.
    EXPECT_EQ(reply.raw,
              "HTTP/1.1 204 No Content\r\nAllow: GET, POST, HEAD, OPTIONS\r\nConnection: "
              "close\r\n\r\n");
    EXPECT_TRUE(xphost::Journal().empty());
}

TEST_F(ServerTest, PipelinedRequestsAreAnsweredInOrderOrTheConnectionClosesBeforeThem) {
    const std::string get = " HTTP/1.1\r\nHost: x\r\n\r\n";
    // Three requests arrive in one send. Only the first may be answered, and the SET_SQUAWK behind
    // it must never run.
    const testhttp::Reply reply = plugin.Exchange("GET /?UPDAP()" + get + "GET /?SET_SQUAWK(7002)" +
                                                  get + "GET /?UPDNAV()" + get);
    ExpectFraming(reply, "text/json");
    EXPECT_THAT(reply.body, StartsWith("UPDAP;"));
    EXPECT_TRUE(SignatureVerifies(reply.body)) << "exactly one whole reply, then the close";
    EXPECT_TRUE(xphost::Journal().empty()) << "a request after the announced close was run";
}

TEST_F(ServerTest, StartWhileRunningAndStopWhileStoppedDoNothing) {
    xphost::ClearLog();
    // A second start logs nothing and keeps the server up. A stop followed by FinishStopping
    // leaves the port refusing connections.
    plugin.Choose("Start server");
    EXPECT_EQ(xphost::LogText(), "");
    EXPECT_TRUE(ServerRunning());

    plugin.Choose("Stop server");
    EXPECT_FALSE(ServerRunning());
    FinishStopping();
    EXPECT_FALSE(testhttp::Get(plugin.port(), "/?TESTCONN()").connected);
    xphost::ClearLog();
    // A stop while stopped, then a disable, must log nothing and leave no flight loop registered.
    plugin.Choose("Stop server");
    XPluginDisable();
    EXPECT_FALSE(ServerRunning());
    EXPECT_EQ(xphost::LogText(), "");
    EXPECT_EQ(xphost::FlightLoopCount(), 0) << "a disabled plugin has no work each frame";
}

// The start waits for the stop at the frames: the stop frees the port first, and the settings are
// read again.
TEST_F(ServerTest, AStartRightAfterAStopFollowsItOnTheSamePort) {
    const std::string port = std::to_string(plugin.port());
    // The settings file now names the running port, but the running server is not affected until
    // it restarts.
    plugin.WriteSettings("server_port=" + port + "\n");
    EXPECT_EQ(plugin.Get("/?TESTCONN()").status, 200) << "the running server keeps its settings";
    plugin.Choose("Stop server");
    // Start returns the port the restarted server listens on, which must be the one from the
    // settings.
    EXPECT_EQ(plugin.Start(), plugin.port());
    EXPECT_EQ(std::to_string(plugin.port()), port);
    // The log order shows the new setting read, then the stop's end, then the start on that port.
    EXPECT_THAT(xphost::LogText(),
                HasSubstr("TW: server port: " + port +
                          "\nTW: Server stopped\nTW: Starting server on port " + port + "\n"));
    EXPECT_EQ(plugin.Get("/?TESTCONN()").status, 200);
}

// Without a start after it: at the frame that sees the stop ended; after a disable, which ends the
// frames, at the next enable.
TEST_F(ServerTest, TheEndOfAStopIsLoggedWhenTheMainThreadFirstSeesIt) {
    plugin.Choose("Stop server");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Frames run until the stop's end is logged or 10 s pass; after that the port must refuse
    // connections.
    while (!HasLine("TW: Server stopped\n") && std::chrono::steady_clock::now() < deadline) {
        xphost::RunFrame();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(HasLine("TW: Server stopped\n"));
    EXPECT_FALSE(testhttp::Get(plugin.port(), "/?TESTCONN()").connected);

    ASSERT_NE(plugin.Start(), 0);
    XPluginDisable();
    xphost::ClearLog();
    // Enabled again and again until the stop has ended: the first enable after it logs its end
    // before anything else, and nothing reaches the log while the plugin is disabled.
    for (int enables = 0; enables < 1000; ++enables) {
        std::this_thread::sleep_for(10ms);
        ASSERT_THAT(xphost::LogTexts(), IsEmpty()) << "logged while disabled";
        XPluginEnable();
        const std::vector<std::string> log = xphost::LogTexts();
        if (!log.empty() && log.front() == "TW: Server stopped\n") {
            break;
        }
        EXPECT_FALSE(HasLine("TW: Server stopped\n")) << "not first";
        XPluginDisable();
        xphost::ClearLog();
    }
    const std::vector<std::string> log = xphost::LogTexts();
    // However many enables were needed, the stop's end is logged exactly once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "TW: Server stopped\n"), 1);
}

TEST_F(ServerTest, AChangedSecretChangesEverySignatureAndIsNeverLogged) {
    const std::string before = plugin.Get("/?TESTCONN()").body;
    plugin.Choose("Stop server");
    plugin.WriteSettings("server_port=0\nsignature_secret=Xyzzy-Secret-42\n");
    ASSERT_NE(plugin.Start(), 0);
    const std::string after = plugin.Get("/?TESTCONN()").body;
    // Only the last 32 characters change with the secret, so only those are compared. The new body
    // verifies with the new secret and fails with the default one, and the log must contain
    // neither secret.
    EXPECT_NE(after.substr(after.size() - 32), before.substr(before.size() - 32));
    EXPECT_TRUE(SignatureVerifies(after, "Xyzzy-Secret-42"));
    EXPECT_FALSE(SignatureVerifies(after));
    EXPECT_THAT(xphost::LogText(), Not(HasSubstr("Xyzzy-Secret-42")));
    EXPECT_THAT(xphost::LogText(), Not(HasSubstr("cupOfCheer")));
}

TEST_F(ServerTest, AWriteTheMainThreadDoesNotTakeIsAnswered503AndNeverApplied) {
    const int before = xphost::GetInt("sim/cockpit/radios/transponder_code");
    // No frames run while the client waits: the simulator is frozen.
    const testhttp::Reply reply = testhttp::Get(plugin.port(), "/?SET_SQUAWK(4321)");
    EXPECT_EQ(reply.status_line, "HTTP/1.1 503 Service Unavailable");
    EXPECT_EQ(testhttp::Header(reply, "Content-Length"), std::to_string(reply.body.size()));
    const testhttp::Reply read = testhttp::Get(plugin.port(), "/?TESTCONN()");
    EXPECT_EQ(read.status, 200) << "reads go on from the last snapshot";
    // Ten frames afterward show that the refused write is not applied late.
    for (int frame = 0; frame < 10; ++frame) {
        xphost::RunFrame();
    }
    EXPECT_EQ(xphost::GetInt("sim/cockpit/radios/transponder_code"), before);
    EXPECT_TRUE(xphost::Journal().empty());
}

TEST_F(ServerTest, StoppingRunsTheWritesAlreadyWaiting) {
    // The client waits on its own thread, and the 300 ms gives the write time to be queued before
    // the stop. The stop must then apply it and answer 200.
    auto client = std::async(std::launch::async,
                             [&] { return testhttp::Get(plugin.port(), "/?SET_SQUAWK(2345)"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the write reaches the queue
    plugin.Choose("Stop server");
    const testhttp::Reply reply = client.get();
    EXPECT_EQ(reply.status, 200);
    EXPECT_THAT(reply.body, StartsWith("SET_SQUAWK;;ok;"));
    // Exactly one journal entry, holding 2345.
    ASSERT_EQ(xphost::Journal().size(), 1u);
    EXPECT_EQ(xphost::Journal()[0].value, 2345);
}

// 16 clients send 40 requests each, every fourth one a SET_SQUAWK with code c * 1000 + i; client
// 2, request 8 writes 2008. Codes are unique since i stays below 40, so 160 distinct codes, each
// journaled once, show that no write was lost or repeated.
TEST_F(ServerTest, ManyClientsMixingReadsAndWritesEachWriteOnce) {
    constexpr int kClients = 16;
    constexpr int kRequestsEach = 40;
    const char* reads[] = {"UPDCOCKPIT()", "TESTCONN()", "UPDNAV()",   "UPDAP()",
                           "UPDRADIOHD()", "UPDHSI()",   "TESTVARS()", "UPDMAPHD()"};
    std::atomic<int> bad_replies{0};
    plugin.WithFrames([&] {
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                for (int i = 0; i < kRequestsEach; ++i) {
                    const std::string query = i % 4 == 0 ? ssprintf("SET_SQUAWK(%d)", c * 1000 + i)
                                                         : std::string(reads[(c + i) % 8]);
                    const testhttp::Reply reply =
                        testhttp::Get(plugin.port(), "/?" + query, 10s, testhttp::ClientAddress(c));
                    if (!IsSignedReplyTo(reply, query)) {
                        ++bad_replies;
                    }
                }
            });
        }
        for (std::thread& client : clients) {
            client.join();
        }
        return 0;
    });
    EXPECT_EQ(bad_replies, 0);
    std::map<int, int> writes;
    for (const xphost::JournalEntry& entry : xphost::Journal()) {
        // Only transponder writes are sent, so any other path in the journal fails the test at
        // once.
        ASSERT_EQ(entry.path, "sim/cockpit/radios/transponder_code");
        ++writes[static_cast<int>(entry.value)];
    }
    EXPECT_EQ(writes.size(), static_cast<std::size_t>(kClients * kRequestsEach / 4));
    for (const auto& [code, count] : writes) {
        EXPECT_EQ(count, 1) << "code " << code;
    }
}

TEST_F(ServerTest, OnlyTheAllowedClientsMayConnect) {
    plugin.Choose("Stop server");
    plugin.WriteSettings("server_port=0\nallowed_clients=127.0.0.1, 10.0.0.0/8\n");
    ASSERT_NE(plugin.Start(), 0);
    const std::string request = "GET /?TESTCONN() HTTP/1.1\r\nHost: x\r\n\r\n";
    EXPECT_EQ(plugin
                  .WithFrames(
                      [&] { return testhttp::Exchange(plugin.port(), request, 10s, "127.0.0.1"); })
                  .status,
              200);
    xphost::ClearLog();
    // Two refused attempts from the same address must produce a single log line. It is checked
    // after the stop and one more frame, so the line has reached the host.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const testhttp::Reply stranger = plugin.WithFrames(
            [&] { return testhttp::Exchange(plugin.port(), request, 10s, "127.0.0.2"); });
        EXPECT_EQ(stranger.raw, "") << "the library closes a connection it does not allow";
    }
    plugin.Choose("Stop server");
    FinishStopping();
    xphost::RunFrame();
    EXPECT_THAT(xphost::LogTexts(),
                Contains("TW: refused 127.0.0.2 (not in allowed_clients)\n").Times(1));

    // An empty allowed_clients value removes the restriction.
    plugin.WriteSettings("server_port=0\nallowed_clients=\n");
    ASSERT_NE(plugin.Start(), 0);
    EXPECT_EQ(plugin
                  .WithFrames(
                      [&] { return testhttp::Exchange(plugin.port(), request, 10s, "127.0.0.2"); })
                  .status,
              200)
        << "an empty list lets everyone connect again";
}

TEST_F(ServerTest, ReadOnlyAnswersEveryWriteWithoutWritingAndSaysSoOncePerClient) {
    plugin.Choose("Stop server");
    plugin.WriteSettings("server_port=0\nread_only=1\n");
    ASSERT_NE(plugin.Start(), 0);
    xphost::ClearLog();
    const auto get_from = [&](const std::string& query, const std::string& from) {
        return plugin.WithFrames([&] {
            return testhttp::Exchange(plugin.port(),
                                      "GET /?" + query + " HTTP/1.1\r\nHost: x\r\n\r\n", 10s, from);
        });
    };
    // In read_only mode, each SET_ still gets a normal signed record. SET_COM2 returns the default
    // record of the unchanged snapshot.
    const testhttp::Reply squawk = get_from("SET_SQUAWK(7003)", "127.0.0.1");
    EXPECT_THAT(squawk.body, StartsWith("SET_SQUAWK;;ok;"));
    EXPECT_TRUE(SignatureVerifies(squawk.body));
    EXPECT_THAT(get_from("SET_COM2(121500,118000)", "127.0.0.1").body,
                StartsWith("SET_COM2;" + get_default_response(PublishedSnapshot())));
    get_from("SET_AP_ALT(5000)", "127.0.0.3");
    EXPECT_EQ(get_from("UPDAP()", "127.0.0.3").status, 200);
    xphost::RunFrame();
    EXPECT_TRUE(xphost::Journal().empty()) << "a write went through in read-only mode";
    std::vector<std::string> notices;
    for (const std::string& text : xphost::LogTexts()) {
        if (text.find("read_only") != std::string::npos) {
            notices.push_back(text);
        }
    }
    EXPECT_THAT(notices, ::testing::ElementsAre(
                             "TW: read_only is on: SET_SQUAWK and every other SET_ method from "
                             "127.0.0.1 write nothing\n",
                             "TW: read_only is on: SET_AP_ALT and every other SET_ method from "
                             "127.0.0.3 write nothing\n"));
}

TEST(TakenPort, AFailedStartIsLoggedSpokenAndLeavesTheServerStopped) {
    PluginInHost plugin;
    // PortHolder keeps a port busy, so a start on it must fail.
    testhttp::PortHolder blocker;
    ASSERT_TRUE(blocker.holding());
    plugin.WriteSettings("server_port=" + std::to_string(blocker.port()) + "\n");

    // The thread count before the start is compared with the count after it, so a failed start
    // leaves no thread behind.
    const std::ptrdiff_t threads_before = ThreadsOnceEndingOnesAreGone();
    EXPECT_EQ(plugin.Start(), 0);
    EXPECT_FALSE(ServerRunning());
    EXPECT_EQ(ThreadsOnceBackTo(threads_before), threads_before)
        << "a thread outlived the failed start";
    EXPECT_THAT(xphost::LogText(), HasSubstr("TW: Server could not start on port " +
                                             std::to_string(blocker.port()) + "\nTW: "))
        << "followed by the reason";
    EXPECT_THAT(xphost::LogText(), Not(HasSubstr("TW: Server started")));
    EXPECT_THAT(xphost::Spoken(), Contains(StartsWith("Tarnwing server could not start")));
    // Stop, disable and enable must still work after a failed start. With the port released and
    // server_port=0, a start then succeeds.
    plugin.Choose("Stop server");
    XPluginDisable();
    XPluginEnable();

    blocker.Release();
    plugin.WriteSettings("server_port=0\n");
    ASSERT_NE(plugin.Start(), 0);
    EXPECT_TRUE(ServerRunning());
    EXPECT_EQ(plugin.Get("/?TESTCONN()").status, 200);
}

// One server_port value, with the exact reason line and final spoken phrase it must produce.
struct FailedStartCase {
    std::string server_port;
    std::string reason;  // the log line after "TW: Server could not start on port ..."
    std::string spoken;
};

// The system's own reason, from the error it gave the library, in the pilot's words.
TEST(TakenPort, AFailedStartSaysWhyAndWhatToDo) {
    PluginInHost plugin;
    testhttp::PortHolder blocker;
    ASSERT_TRUE(blocker.holding());
    const std::string port = std::to_string(blocker.port());
    const FailedStartCase cases[] = {
        {"127.0.0.1:" + port,
         "TW: Port " + port +
             " is already used by another program, perhaps another X-Plane or a second copy of "
             "this plugin: quit that program, or set another server_port in twxpl.ini (such as "
             "8080) and enter it in the app, then choose Start server again\n",
         "Tarnwing server could not start: port " + port + " is used by another program"},
        // An address of the documentation network, which no computer here has.
        {"192.0.2.1:0",
         "TW: server_port 192.0.2.1:0 names an address that is not this computer's: write the "
         "port alone (such as server_port=0) in twxpl.ini, then choose Start server again\n",
         "Tarnwing server could not start: the address in server_port is not this computer's"},
    };
    // The same plugin serves every case. The log is cleared per case, and only the last spoken
    // phrase is compared.
    for (const FailedStartCase& c : cases) {
        SCOPED_TRACE(c.server_port);
        plugin.WriteSettings("server_port=" + c.server_port + "\n");
        xphost::ClearLog();
        EXPECT_EQ(plugin.Start(), 0);
        EXPECT_FALSE(ServerRunning());
        EXPECT_THAT(xphost::LogText(), HasSubstr("TW: Server could not start on port " +
                                                 c.server_port + "\n" + c.reason));
        ASSERT_FALSE(xphost::Spoken().empty());
        EXPECT_EQ(xphost::Spoken().back(), c.spoken);
    }
}

}  // namespace
