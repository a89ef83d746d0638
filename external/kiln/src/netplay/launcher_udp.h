// UDP endpoint helpers for online play: before a player hosts a LAN or
// direct lobby, or joins one, the launcher picks a UDP port that is free
// on this machine and builds the endpoint texts ("address:port") it hands
// to the netplay module. Only the netplay modals and the join logic call
// them, so they run only for a host that offers netplay.
//
// An endpoint text is a host part, a colon and a decimal port; the last
// colon separates the port, so the host part may hold colons itself. The
// default host port is 7777, the default guest port 7778. Every failure is
// a -1 or 0 result; nothing is logged. C linkage, UI thread only.
#pragma once

#include <cstddef>

extern "C" {

// Readies the socket layer once per process. POSIX sockets need no start,
// so this only marks the start; it is kept so that every probe passes
// through one place, as it would where a start can fail.
void rur_net_startup();
// Closes *socket when the pointer is non-null and the socket valid (not
// -1), and sets it to -1.
void rur_sock_close(int *socket);
// 1 when port lies in 1..65535 and a new IPv4 UDP socket can be bound to
// it on all local addresses (the socket is closed again at once); 0 for an
// out-of-range port or when no socket can be made or bound.
int launcher_udp_port_available(int port);
// The first available port of start, start + 1, ..., at most tries of
// them and never beyond 65535; -1 when none is. A start outside 1..65535
// becomes 7777, tries of 0 or less become 32.
int launcher_udp_find_free_port(int start_port, int tries);
// Writes "0.0.0.0:<port>" with a free port from 7778 (32 tries): 0 when it
// fitted; -1 for a null buffer, a size below 16 or no free port.
int launcher_udp_prepare_guest_bind(char *buffer, size_t size);
// The port after the last colon (its leading digits) when it lies in
// 1..65535; 7777 for a null or empty text, no colon, nothing after the
// last one, or a port out of range.
int launcher_endpoint_port(const char *endpoint);
// Rewrites endpoint as "<host part>:<port>": the host part is the text
// before the last colon, or the whole text without one (at most 63
// characters either way), "0.0.0.0" when empty. -1 unless the buffer is
// non-null, the size above 3 and the port in 1..65535; -1 also when the
// result did not fit (the buffer then holds it cut); 0 otherwise.
int launcher_endpoint_set_port(char *endpoint, size_t size, int port);

// Tests only: the probe the port search uses in place of
// launcher_udp_port_available (null restores it).
void launcher_udp_set_probe_for_tests(int (*probe)(int port));
}
