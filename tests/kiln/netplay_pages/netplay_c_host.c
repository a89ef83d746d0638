/* A netplay module as a C host writes one: the table and its records
 * filled in C, handed to the launcher's C++ side. */
#include "netplay_c_host.h"

#include <stdio.h>
#include <string.h>

/* A small netplay module whose callbacks ignore their context and read and write this one static
   record. c_netplay_host resets the record, seeds the error text and fills the table it returns.
   Calls then arrive through the table, and c_netplay_host_clears reports how many error clears
   have been counted since the last reset. */
static struct {
    int clears;
    char error[32];
} host;

static int host_is_connected(void *context) {
    (void)context;
    return 1;
}

static int host_lobby_count(void *context) {
    (void)context;
    return 2;
}

static int host_lobby_at(void *context, int index, RecompLauncherCNetplayLobby *out) {
    (void)context;
    if (index < 0 || index > 1) return 0;
    /* Ids count from 0 and names from 1: index 1 gives "c-room-1" and "Room 2 from C". */
    snprintf(out->id, sizeof out->id, "c-room-%d", index);
    snprintf(out->name, sizeof out->name, "Room %d from C", index + 1);
    out->max_players = 4;
    out->latency_ms = 20 + index;
    /* Three bytes, so the terminator is copied too. */
    memcpy(out->country, "IT", 3);
    out->spectators_present = 7;
    return 1;
}

static const char *host_last_error(void *context) {
    (void)context;
    return host.error;
}

static void host_clear_last_error(void *context) {
    (void)context;
    ++host.clears;
    host.error[0] = '\0';
}

static RecompLauncherCNetplayCallbacks table;

const RecompLauncherCNetplayCallbacks *c_netplay_host(void) {
    memset(&host, 0, sizeof host);
    snprintf(host.error, sizeof host.error, "%s", "need_players");
    memset(&table, 0, sizeof table);
    table.context = &host;
    table.is_connected = host_is_connected;
    table.lobby_count = host_lobby_count;
    table.lobby_at = host_lobby_at;
    table.last_error = host_last_error;
    table.clear_last_error = host_clear_last_error;
    return &table;
}

int c_netplay_host_clears(void) {
    return host.clears;
}
