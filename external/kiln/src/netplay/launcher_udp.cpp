#include "launcher_udp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kDefaultHostPort = 7777;
constexpr int kDefaultGuestPort = 7778;
constexpr int kDefaultTries = 32;
constexpr size_t kHostPartMax = 63;

struct UdpState {
    bool started;
    int (*probe)(int port); // null: launcher_udp_port_available
};
UdpState g_udp;

bool port_in_range(long port) {
    return port >= 1 && port <= 65535;
}

} // namespace

extern "C" void rur_net_startup() {
    // The Windows build starts its socket library here and retries a failed
    // start on the next call; POSIX sockets are always ready.
    g_udp.started = true;
}

extern "C" void rur_sock_close(int *socket) {
    if (!socket || *socket < 0) return;
    close(*socket);
    *socket = -1;
}

extern "C" int launcher_udp_port_available(int port) {
    if (!port_in_range(port)) return 0;
    rur_net_startup();
    if (!g_udp.started) return 0;
    // No SO_REUSEADDR: the probe must fail wherever another program holds
    // the port, on any of our addresses. Close-on-exec so that a tool the
    // launcher starts meanwhile never inherits it.
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (s < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(uint16_t(port));
    const bool bound = bind(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    rur_sock_close(&s);
    return bound ? 1 : 0;
}

extern "C" int launcher_udp_find_free_port(int start_port, int tries) {
    if (!port_in_range(start_port)) start_port = kDefaultHostPort;
    if (tries <= 0) tries = kDefaultTries;
    int (*probe)(int) = g_udp.probe ? g_udp.probe : launcher_udp_port_available;
    for (int i = 0; i < tries; ++i) {
        const int port = start_port + i;
        if (port > 65535) break;
        if (probe(port)) return port;
    }
    return -1;
}

extern "C" int launcher_udp_prepare_guest_bind(char *buffer, size_t size) {
    if (!buffer || size < 16) return -1;
    const int port = launcher_udp_find_free_port(kDefaultGuestPort, kDefaultTries);
    if (port < 0) return -1;
    const int n = snprintf(buffer, size, "0.0.0.0:%d", port);
    return n > 0 && size_t(n) < size ? 0 : -1;
}

extern "C" int launcher_endpoint_port(const char *endpoint) {
    if (!endpoint || !endpoint[0]) return kDefaultHostPort;
    const char *colon = strrchr(endpoint, ':');
    if (!colon || !colon[1]) return kDefaultHostPort;
    // strtol rather than atoi: the same leading digits, but a huge number
    // saturates instead of overflowing.
    errno = 0;
    const long port = strtol(colon + 1, nullptr, 10);
    return errno == 0 && port_in_range(port) ? int(port) : kDefaultHostPort;
}

extern "C" int launcher_endpoint_set_port(char *endpoint, size_t size, int port) {
    if (!endpoint || size <= 3 || !port_in_range(port)) return -1;
    // The endpoint is read and rewritten in place: take the host part out
    // first. Only the bytes up to the size given are looked at.
    const size_t length = strnlen(endpoint, size);
    size_t host_length = length;
    for (size_t i = length; i > 0; --i)
        if (endpoint[i - 1] == ':') {
            host_length = i - 1;
            break;
        }
    char host[kHostPartMax + 1];
    if (host_length > kHostPartMax) host_length = kHostPartMax;
    memcpy(host, endpoint, host_length);
    host[host_length] = '\0';
    const int n = snprintf(endpoint, size, "%s:%d", host[0] ? host : "0.0.0.0", port);
    return n > 0 && size_t(n) < size ? 0 : -1;
}

extern "C" void launcher_udp_set_probe_for_tests(int (*probe)(int port)) {
    g_udp.probe = probe;
}
