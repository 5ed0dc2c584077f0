// The firewall check's cost on Windows (under Wine, on Wine's answers): how long one check holds
// the thread that makes it, in wall and processor time, the first of a process (Windows loads the
// COM servers then) apart from the rest; and how long the address watch holds the simulator's
// main thread while its checks run beside frames at 60 a second: its start, each frame's calls
// (those of RefreshServerMenu) and its stop. One line per figure; bench/firewall-check runs it.
//
//   twxpl-firewall-bench [CHECKS]      (default 20)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "settings/server_port.h"
#include "shell/address_watch.h"
#include "shell/firewall_facts.h"
#include "support/main_thread.h"
#include "support/network_addresses.h"
#include "xplm/host_control.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Max(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Checks one after another on a thread of their own, as the watch makes them.
void CheckOnAWorker(int checks) {
    std::vector<double> wall;
    FirewallAdvice first;
    std::thread worker([&] {
        for (int i = 0; i < checks; ++i) {
            const Clock::time_point start = Clock::now();
            const std::optional<FirewallFacts> facts = ReadFirewallFacts([] { return false; });
            const FirewallAdvice advice =
                facts ? AdviseOnFirewall(*facts, {1234}) : FirewallAdvice{};
            wall.push_back(Ms(Clock::now() - start));
            if (i == 0) {
                first = advice;
            }
        }
    });
    worker.join();
    std::printf("what the check read and found:\n");
    for (const std::string& line : first.log) {
        std::printf("  %s\n", line.c_str());
    }
    std::printf("warning: %s\n", first.warning.empty() ? "none" : first.warning.c_str());
    std::printf("first check of the process held its thread %.1f ms\n", wall.front());
    const std::vector<double> rest(wall.begin() + 1, wall.end());
    std::printf("each further check held its thread: median %.1f ms, worst %.1f ms (%zu checks)\n",
                Median(rest), Max(rest), rest.size());
}

// The watch started `starts` times on this thread, the simulator's main thread, each start with
// a check at once; frames at 60 a second until the check's advice has come.
void MainThreadBesideChecks(int starts) {
    const std::vector<ListeningEntry> listening = ParseServerPort("1234").value();
    std::vector<double> start_ms, frame_us, reap_us, stop_us, check_ms;
    AddressWatch watch;
    for (int i = 0; i < starts; ++i) {
        const std::vector<NetworkAddress> addresses = LocalAddresses();
        Clock::time_point begin = Clock::now();
        watch.Start(listening, addresses);
        const Clock::time_point started = Clock::now();
        start_ms.push_back(Ms(started - begin));
        for (;;) {
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
            begin = Clock::now();
            const bool advised = watch.TakeFirewallAdvice().has_value();
            watch.OwnAddresses();
            watch.TakeChanged();
            frame_us.push_back(Ms(Clock::now() - begin) * 1000);
            begin = Clock::now();
            watch.Reap(false);
            reap_us.push_back(Ms(Clock::now() - begin) * 1000);
            if (advised || Clock::now() - started > std::chrono::seconds(30)) {
                check_ms.push_back(Ms(Clock::now() - started));
                break;
            }
        }
        begin = Clock::now();
        watch.Stop();
        watch.Reap(false);
        stop_us.push_back(Ms(Clock::now() - begin) * 1000);
    }
    std::printf(
        "main thread beside %d checks, %zu frames: the watch's start worst %.2f ms; a "
        "frame's calls worst %.0f us (median %.0f us), joining ended threads worst %.0f "
        "us; its stop worst %.0f us; each check's advice came after median %.0f ms, worst "
        "%.0f ms\n",
        starts, frame_us.size(), Max(start_ms), Max(frame_us), Median(frame_us), Max(reap_us),
        Max(stop_us), Median(check_ms), Max(check_ms));
}

}  // namespace

int main(int argc, char** argv) {
    const int checks = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
    xphost::Reset();
    MarkMainThread();
    CheckOnAWorker(checks);
    MainThreadBesideChecks(checks);
    return 0;
}
