// "saves/netplay/network settings" from hostile bytes: the three values it
// fills stay terminated within their fields, and what is saved reads back
// the same.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "file_fuzz.h"
#include "launcher_model.h"
#include "launcher_netplay_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzz::metti_file("saves/netplay/network settings", data, size)) return 0;
    static auto model = std::make_unique<LauncherModel>();
    LauncherModel *m = model.get();
    memset(m, 0, sizeof *m);
    np_load_network_settings(m);
    fuzz::terminato(m->lobby_url, sizeof m->lobby_url);
    fuzz::terminato(m->host_ip, sizeof m->host_ip);
    fuzz::terminato(m->preferred_ip, sizeof m->preferred_ip);
    fuzz::terminato(m->preferred_port, sizeof m->preferred_port);
    // A value holding a line end would not come back as written.
    if (strpbrk(m->lobby_url, "\r\n") || strpbrk(m->preferred_ip, "\r\n") ||
        strpbrk(m->preferred_port, "\r\n"))
        abort();
    static auto again = std::make_unique<LauncherModel>();
    LauncherModel *a = again.get();
    memcpy(a, m, sizeof *a);
    if (!np_save_network_settings(m)) return 0;
    memset(a->lobby_url, 0, sizeof a->lobby_url);
    memset(a->preferred_ip, 0, sizeof a->preferred_ip);
    memset(a->preferred_port, 0, sizeof a->preferred_port);
    np_load_network_settings(a);
    if (strcmp(a->lobby_url, m->lobby_url) != 0 || strcmp(a->preferred_port, m->preferred_port) != 0)
        abort();
    return 0;
}
