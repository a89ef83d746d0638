/* The C host's provider (mod_provider_host.c). */
#pragma once

#include "recomp_launcher_mods.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The table, reset, whose commit answers answer. */
const RecompLauncherCModProvider *c_host_provider(int answer);
int c_host_commits(void);
const char *c_host_last_path(void);

#ifdef __cplusplus
}
#endif
