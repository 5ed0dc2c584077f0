// X-Plane's Reload plugins, 20 times in a row while apps poll and write: the plugin file unloaded
// and loaded again (Linux, Windows), or kept loaded with its statics as XPluginStop left them
// (macOS). After each reload the plugin serves byte-exact replies again, its start, log, menu
// and server are as at the simulator's start, and nothing of it was left in the process while it
// was stopped; at the end the simulator quits cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pilot_sim.h"
#include "raw_http.h"
#include "sanitized_build.h"
#include "signed_reply.h"
#include "sim_under_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kReloads = 20;

// Resident memory after the last reload against after the first, with the plugin stopped each
// time: the allocators settle over the first reloads. Measured here, 20 reloads under these apps:
// lin.xpl by GCC +260 to +320 kB, by Zig +360 to +470 kB; win.xpl under Wine, whose own
// bookkeeping of the threads each start makes and ends grows too, +880 to +1230 kB. The C++
// runtime's exception pool, when GCC's runtime in the file left it behind at each unloading, made
// it +1.6 MB (lin.xpl) and +2.1 MB (win.xpl).
long ResidentGrowthBoundKb() {
    return SimRunsOnWindows() ? 1536 : 768;
}

// The writers write what the simulator already holds, so that every reply stays the same.
constexpr char kDatarefs[] =
    "sim/cockpit/radios/com1_freq_hz=12345\nsim/cockpit/radios/com1_stdby_freq_hz=11800\n";
const std::string kRead = "/?UPDCOCKPIT()";
const std::string kWrite = "/?SET_COM1(123450,118000)";

struct ReloadCase {
    const char* name;
    const char* command;
    const char* file_fate;  // what the reload says became of the file; null: nothing
};

std::ostream& operator<<(std::ostream& out, const ReloadCase& reload) {
    return out << reload.name;
}

// The lines of twxpl-sim's output from the first line containing `first` at or after `from`, to
// the first line after it containing `last`, both included; empty when either is missing.
std::vector<std::string> Span(const std::vector<std::string>& lines, std::size_t from,
                              const std::string& first, const std::string& last) {
    for (std::size_t begin = from; begin < lines.size(); ++begin) {
        if (lines[begin].find(first) == std::string::npos) {
            continue;
        }
        for (std::size_t end = begin; end < lines.size(); ++end) {
            if (lines[end].find(last) != std::string::npos) {
                return {lines.begin() + begin, lines.begin() + end + 1};
            }
        }
        break;
    }
    return {};
}

// What may differ between two starts of the same plugin: the times taken, the port the system
// gave (server_port=0), and the first request of an app that polled meanwhile.
std::vector<std::string> Comparable(const std::vector<std::string>& lines) {
    static const std::regex took(R"(took \d+\.\d ms)");
    static const std::regex port(R"(port \d+)");
    std::vector<std::string> comparable;
    for (const std::string& line : lines) {
        if (line.rfind("TW: first request from ", 0) == 0) {
            continue;
        }
        comparable.push_back(
            std::regex_replace(std::regex_replace(line, took, "took N ms"), port, "port N"));
    }
    return comparable;
}

// "sim: plugin stopped: 3 threads, 7 open files, 5120 kB resident; before its first start 3
// threads, 7 open files, 5000 kB resident"; "?" for what the system does not show.
struct Held {
    std::string threads, open_files, resident_kb;
};

std::optional<std::pair<Held, Held>> StoppedAndBefore(const std::vector<std::string>& lines) {
    static const std::regex stopped(
        R"(sim: plugin stopped: (\S+) threads, (\S+) open files, (\S+) kB resident; before its )"
        R"(first start (\S+) threads, (\S+) open files, (\S+) kB resident)");
    for (const std::string& line : lines) {
        std::smatch match;
        if (std::regex_match(line, match, stopped)) {
            return std::make_pair(Held{match[1], match[2], match[3]},
                                  Held{match[4], match[5], match[6]});
        }
    }
    return std::nullopt;
}

// Apps polling and writing, flat out and at an app's pace (ten times a second), on the port of
// the plugin's latest start. A reply that comes must be the one given before the first reload,
// byte for byte; refused connections and "503" while the plugin stops and starts are what an app
// sees of a reload.
class Apps {
  public:
    Apps(std::map<std::string, std::string> expected, int port)
        : expected_(std::move(expected)), port_(port) {
        std::size_t client = 0;
        for (const std::string& target : {kRead, kWrite}) {
            for (const auto pause : {0ms, 100ms}) {
                clients_.emplace_back([this, target, pause, &answered = answered_[client++]] {
                    Poll(target, pause, answered);
                });
            }
        }
    }
    ~Apps() { Stop(); }

    void FollowPort(int port) { port_ = port; }

    using Counts = std::array<int, 4>;
    Counts Answered() const {
        Counts counts{};
        for (std::size_t i = 0; i < counts.size(); ++i) {
            counts[i] = answered_[i];
        }
        return counts;
    }

    // Whether every app has been answered again since `before`, within `timeout`.
    bool EachAnsweredSince(const Counts& before, std::chrono::milliseconds timeout) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const Counts now = Answered();
            bool each = true;
            for (std::size_t i = 0; i < now.size(); ++i) {
                each = each && now[i] > before[i];
            }
            if (each) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(10ms);
        }
    }

    void Stop() {
        stop_ = true;
        for (std::thread& client : clients_) {
            if (client.joinable()) {
                client.join();
            }
        }
    }

    // After Stop.
    const std::vector<std::string>& Different() const { return different_; }

  private:
    void Poll(const std::string& target, std::chrono::milliseconds pause,
              std::atomic<int>& answered) {
        while (!stop_) {
            const testhttp::Reply reply = testhttp::Get(port_, target, 5s);
            if (reply.status == 200) {
                if (reply.raw == expected_.at(target)) {
                    ++answered;
                } else {
                    std::lock_guard<std::mutex> lock(mutex_);
                    different_.push_back(target + ": " + reply.raw);
                }
            }
            // Not flat out against a port that refuses: the plugin is reloading.
            std::this_thread::sleep_for(reply.connected ? pause : std::max(pause, 1ms));
        }
    }

    const std::map<std::string, std::string> expected_;
    std::atomic<int> port_;
    std::atomic<bool> stop_{false};
    std::array<std::atomic<int>, 4> answered_{};  // a reader and a writer, flat out and paced
    std::mutex mutex_;                            // guards different_
    std::vector<std::string> different_;
    std::vector<std::thread> clients_;
};

class Reload : public PilotSim, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(Reload, TwentyInARowUnderAppsBringThePluginBackAsAtTheFirstStart) {
    // "Start with X-Plane": the server comes back with every start of the plugin.
    WriteIni("server_port=0\nsignature_secret=cupOfCheer\nautostart=1\n");
    Run({"--datarefs", folder_.WriteFile("datarefs.txt", kDatarefs)}, "sim: running at");
    const std::vector<std::string> first_start =
        Comparable(Span(sim_->Lines(), 0, "sim: plugin file: ", "sim: XPluginEnable took "));
    ASSERT_FALSE(first_start.empty()) << sim_->Transcript();
    const std::vector<std::string> first_menu = Comparable(MenuItems());
    std::map<std::string, std::string> expected;
    for (const std::string& target : {kRead, kWrite}) {
        const testhttp::Reply reply = testhttp::Get(sim_->Port(), target);
        SignedReply signed_reply;
        ASSERT_TRUE(ReadSignedReply(reply, target.substr(2, target.find('(') - 2), signed_reply))
            << sim_->Transcript();
        expected[target] = reply.raw;
    }

    Apps apps(expected, sim_->Port());
    std::vector<long> resident_kb;
    for (int reload = 1; reload <= kReloads; ++reload) {
        SCOPED_TRACE("reload " + std::to_string(reload));
        const Apps::Counts answered = apps.Answered();
        const std::size_t from = sim_->LineCount();
        sim_->Send(GetParam().command);
        ASSERT_TRUE(sim_->WaitForLine("sim: reload took ", 30s, from)) << sim_->Transcript();
        const std::vector<std::string> lines = sim_->Lines();
        const std::vector<std::string> reloaded(lines.begin() + from, lines.end());

        if (GetParam().file_fate != nullptr) {
            EXPECT_FALSE(Span(reloaded, 0, GetParam().file_fate, GetParam().file_fate).empty())
                << sim_->Transcript();
        }
        // No thread and no file of the plugin outlives its stop.
        const auto held = StoppedAndBefore(reloaded);
        ASSERT_TRUE(held) << sim_->Transcript();
        const auto& [stopped, before] = *held;
        EXPECT_EQ(stopped.threads, before.threads) << sim_->Transcript();
        EXPECT_EQ(stopped.open_files, before.open_files) << sim_->Transcript();
        if (stopped.resident_kb != "?") {
            resident_kb.push_back(std::stol(stopped.resident_kb));
        }
        EXPECT_EQ(Comparable(Span(reloaded, 0, "sim: plugin file: ", "sim: XPluginEnable took ")),
                  first_start);

        apps.FollowPort(sim_->Port());
        for (const std::string& target : {kRead, kWrite}) {
            EXPECT_EQ(testhttp::Get(sim_->Port(), target).raw, expected[target]) << target;
        }
        EXPECT_EQ(Comparable(MenuItems()), first_menu);
        // The next reload comes while every app polls or writes again.
        EXPECT_TRUE(apps.EachAnsweredSince(answered, 10s)) << "an app was not answered again";
    }
    apps.Stop();
    EXPECT_EQ(apps.Different(), std::vector<std::string>{}) << "replies that changed";
    if (!kSanitizedBuild && resident_kb.size() == static_cast<std::size_t>(kReloads)) {
        EXPECT_LE(resident_kb.back() - resident_kb.front(), ResidentGrowthBoundKb())
            << "resident memory with the plugin stopped, after reload 1 and " << kReloads;
    }
    Quit();
}

class Reloads : public PilotSim {};

TEST_F(Reloads, ReloadEveryReloadsThePluginThatOftenAndTheServerComesBack) {
    WriteIni("server_port=0\nsignature_secret=cupOfCheer\nautostart=1\n");
    Run({"--reload-every", "0.2"}, "sim: running at");
    const auto first = sim_->WaitForLine("sim: reload took ", 10s);
    ASSERT_TRUE(first) << sim_->Transcript();
    ASSERT_TRUE(sim_->WaitForLine("sim: reload took ", 10s, *first + 1)) << sim_->Transcript();
    EXPECT_TRUE(sim_->WaitForLine("TW: Server started", 10s, *first + 1)) << sim_->Transcript();
    Quit();
}

TEST_F(Reloads, APluginFileGoneAtAReloadEndsTheSimulatorSayingWhy) {
    Run({}, "sim: running at");
    std::filesystem::remove(folder_.PluginFile());
    sim_->Send("reload");
    EXPECT_EQ(sim_->WaitForExit(10s), 1) << sim_->Transcript();
    EXPECT_NE(sim_->Stderr().find("cannot load plugin " + SimPath(folder_.PluginFile())),
              std::string::npos)
        << sim_->Transcript();
}

INSTANTIATE_TEST_SUITE_P(Kinds, Reload,
                         ::testing::Values(ReloadCase{"Unloaded", "reload",
                                                      "sim: plugin unloaded: the file has left "
                                                      "the process"},
                                           ReloadCase{"KeptLoaded", "reload keep", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
