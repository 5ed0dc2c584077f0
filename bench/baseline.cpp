// The ceiling the plugin is measured against: CivetWeb, built as the plugin has it, with the
// plugin's options answering every request from begin_request with one fixed reply whose body is
// as long as the plugin's UPDCOCKPIT body, and which says "Connection: close", as the plugin's do.
// With "keep-alive", the library keeps connections open for the next request instead, which the
// plugin does not do: this measures what that would save. Runs until SIGTERM or SIGINT, then
// reports how long the library's own mg_stop took.
//
//   twxpl-baseline PORT BODY_BYTES [keep-alive]      (PORT 0: any free port, printed)
#include <civetweb.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string reply;  // written before mg_start, only read by the workers afterwards

// HTTP worker thread.
int begin_request_handler(mg_connection* conn) {
    mg_write(conn, reply.data(), reply.size());
    return 1;
}

// A record-like body: ";"-separated numbers, cut to the length asked for.
std::string Body(std::size_t bytes) {
    std::string body;
    while (body.size() < bytes) {
        body += "123.45;";
    }
    body.resize(bytes);
    return body;
}

}  // namespace

int main(int argc, char** argv) {
    const bool keep_alive = argc == 4 && std::strcmp(argv[3], "keep-alive") == 0;
    if (argc != 3 && !keep_alive) {
        std::fprintf(stderr, "usage: twxpl-baseline PORT BODY_BYTES [keep-alive]\n");
        return 2;
    }
    const std::string port = argv[1];
    const long body_bytes = std::strtol(argv[2], nullptr, 10);
    if (body_bytes <= 0) {
        std::fprintf(stderr, "twxpl-baseline: BODY_BYTES must be a positive number\n");
        return 2;
    }
    const std::string body = Body(static_cast<std::size_t>(body_bytes));
    reply = "HTTP/1.1 200 OK\r\nContent-Type: text/json\r\nContent-Length: " +
            std::to_string(body.size()) +
            "\r\nConnection: " + (keep_alive ? "keep-alive" : "close") + "\r\n\r\n" + body;

    // Blocked here, so every library thread inherits the mask and sigwait below takes the signal.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    mg_callbacks callbacks;
    std::memset(&callbacks, 0, sizeof callbacks);
    callbacks.begin_request = begin_request_handler;
    const char* options[] = {
        "listening_ports",         port.c_str(), "request_timeout_ms", "3000", "enable_keep_alive",
        keep_alive ? "yes" : "no", nullptr};
    mg_context* ctx = mg_start(&callbacks, nullptr, options);
    if (ctx == nullptr) {
        std::fprintf(stderr, "twxpl-baseline: could not listen on port %s\n", port.c_str());
        return 1;
    }
    // The port the library really listens on: PORT may be 0, any free one.
    mg_server_port listening{};
    if (mg_get_server_ports(ctx, 1, &listening) != 1) {
        std::fprintf(stderr, "twxpl-baseline: the library names no listening port\n");
        mg_stop(ctx);
        return 1;
    }
    std::printf("baseline: listening on port %d, body %zu bytes%s\n", listening.port, body.size(),
                keep_alive ? ", keep-alive" : "");
    std::fflush(stdout);

    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    const auto stop_begin = std::chrono::steady_clock::now();
    mg_stop(ctx);
    const auto stop_time = std::chrono::steady_clock::now() - stop_begin;
    std::printf("baseline: mg_stop took %.1f ms\n",
                std::chrono::duration<double, std::milli>(stop_time).count());
    return 0;
}
