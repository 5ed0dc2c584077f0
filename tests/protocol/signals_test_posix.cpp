// A signal meant for the simulator (its timers, a profiler, a debugger) reaches whichever of the
// process's threads does not block it, the server's among them, and interrupts the call the
// thread waits in. The server carries on: no worker ends, no request is dropped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "plugin_in_host.h"
#include "raw_http.h"

namespace {

using namespace std::chrono_literals;

// More than the server has workers: a slot left by a worker that ended would be handed one.
constexpr int kRequests = 60;

void Ignore(int) {}

// A handler without SA_RESTART, as the host may install one: interrupted calls return EINTR.
class InterruptingSignal {
  public:
    InterruptingSignal() {
        struct sigaction action {};
        action.sa_handler = Ignore;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR1, &action, &previous_);
    }
    ~InterruptingSignal() { sigaction(SIGUSR1, &previous_, nullptr); }
    InterruptingSignal(const InterruptingSignal&) = delete;
    InterruptingSignal& operator=(const InterruptingSignal&) = delete;

    // The server library's threads, by the system's id.
    static std::vector<long> ServerThreads() {
        std::vector<long> threads;
        std::error_code failure;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", failure)) {
            std::string name;
            std::getline(std::ifstream(task.path() / "comm"), name);
            if (name.rfind("civetweb-", 0) == 0) {
                threads.push_back(std::stol(task.path().filename()));
            }
        }
        std::sort(threads.begin(), threads.end());
        return threads;
    }

    static void SendTo(const std::vector<long>& threads) {
        for (const long thread : threads) {
            syscall(SYS_tgkill, getpid(), thread, SIGUSR1);
        }
    }

  private:
    struct sigaction previous_ {};
};

TEST(Signals, InterruptNeitherAnIdleWorkerNorARequestUnderWay) {
    const InterruptingSignal signal;
    PluginInHost plugin;
    ASSERT_NE(plugin.Start(), 0);
    plugin.WithFrames([&] {
        // A request half sent: its worker waits for the rest.
        testhttp::Connection under_way(plugin.port());
        ASSERT_TRUE(under_way.Send("GET /?TESTCONN() HTTP/1.1\r\n"));
        std::this_thread::sleep_for(100ms);
        const std::vector<long> threads = InterruptingSignal::ServerThreads();
        ASSERT_GT(threads.size(), 1u);
        for (int round = 0; round < 3; ++round) {
            InterruptingSignal::SendTo(threads);
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_EQ(InterruptingSignal::ServerThreads(), threads);
        ASSERT_TRUE(under_way.Send("Host: 127.0.0.1\r\n\r\n"));
        EXPECT_EQ(under_way.Receive(16384, 5s).rfind("HTTP/1.1 200 OK", 0), 0u);

        for (int i = 0; i < kRequests; ++i) {
            const testhttp::Reply reply = testhttp::Get(plugin.port(), "/?TESTCONN()", 5s);
            ASSERT_EQ(reply.status, 200) << "request " << i;
        }
    });
}

}  // namespace
