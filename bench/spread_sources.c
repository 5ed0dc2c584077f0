/* Loaded into wrk by bench/run (LD_PRELOAD): each TCP connection wrk opens to 127.0.0.1 leaves
 * from a loopback address of its own, taken in turn from 127.0.1.1-127.0.1.254, so that 50
 * connections stand for 50 tablets. From one address the plugin would serve no more than 8 at
 * once. Any thread of wrk. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <netinet/in.h>
#include <stdatomic.h>
#include <sys/socket.h>

int connect(int socket_fd, const struct sockaddr* address, socklen_t length) {
    static atomic_uint next_source;
    int (*system_connect)(int, const struct sockaddr*, socklen_t) =
        (int (*)(int, const struct sockaddr*, socklen_t))dlsym(RTLD_NEXT, "connect");
    const struct sockaddr_in* to = (const struct sockaddr_in*)address;
    if (address->sa_family == AF_INET && to->sin_addr.s_addr == htonl(INADDR_LOOPBACK)) {
        const int port_at_connect = 1;
        struct sockaddr_in from = {0};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7f000100u + 1u + atomic_fetch_add(&next_source, 1u) % 254u);
        /* The port is picked at connect, for the destination: bind alone would reserve one. */
        setsockopt(socket_fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &port_at_connect,
                   sizeof port_at_connect);
        bind(socket_fd, (const struct sockaddr*)&from, sizeof from);
    }
    return system_connect(socket_fd, address, length);
}
