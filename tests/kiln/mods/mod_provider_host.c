/* A mod provider written as a C host writes one: the table filled in C,
 * with C functions, handed to the launcher's C++ side. */
#include "mod_provider_host.h"

#include <stdio.h>
#include <string.h>

static struct {
    int commits;
    char last_path[64];
    int answer;
} host;

static int host_commit(void *context, const char *game_path) {
    (void)context;
    ++host.commits;
    snprintf(host.last_path, sizeof host.last_path, "%s", game_path);
    return host.answer;
}

static const char *host_last_error(void *context) {
    (void)context;
    return "refused by the C host";
}

static RecompLauncherCModProvider provider;

const RecompLauncherCModProvider *c_host_provider(int answer) {
    memset(&host, 0, sizeof host);
    host.answer = answer;
    memset(&provider, 0, sizeof provider);
    provider.context = &host;
    provider.commit = host_commit;
    provider.last_error = host_last_error;
    return &provider;
}

int c_host_commits(void) {
    return host.commits;
}

const char *c_host_last_path(void) {
    return host.last_path;
}
