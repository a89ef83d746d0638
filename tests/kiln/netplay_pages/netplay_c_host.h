/* A netplay module written in C (netplay_c_host.c). */
#pragma once

#include "launcher_netplay.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The table: is_connected, lobby_count, lobby_at, last_error and
 * clear_last_error filled in C, every other entry null. */
const RecompLauncherCNetplayCallbacks *c_netplay_host(void);
int c_netplay_host_clears(void);

#ifdef __cplusplus
}
#endif
