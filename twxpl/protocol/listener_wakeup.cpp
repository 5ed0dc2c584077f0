/*
 * Shortens a CivetWeb stop by repeatedly connecting to each of its listening ports on the loopback
 * address while the stop runs, so that the library's accept poll returns early instead of waiting
 * out its timeout. StopWithWakeups reads the ports first, then starts a knocker thread, runs stop,
 * and only afterwards sets the shared atomic flag and joins the thread.
 */
#include "protocol/listener_wakeup.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxPorts = 16;
constexpr auto kWakeupPeriod = std::chrono::milliseconds(5);

void Knock(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The connect result is not checked; the socket is closed right after either way.
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
}

}  // namespace

void StopWithWakeups(mg_context* ctx, const std::function<void()>& stop) {
    mg_server_port ports[kMaxPorts];
    // At most 16 ports are read, and they are copied before the thread starts, so the thread never
    // touches ctx.
    const int count = mg_get_server_ports(ctx, kMaxPorts, ports);
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) {
        numbers.push_back(ports[i].port);
    }
    std::atomic<bool> stopped{false};
    std::thread knocker([&] {
        while (!stopped) {
            for (int port : numbers) {
                Knock(port);
            }
            std::this_thread::sleep_for(kWakeupPeriod);
        }
    });
    stop();
    stopped = true;
    knocker.join();
}
