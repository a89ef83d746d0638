// Empty dispatch table: no translated routines. The recompiler's output
// replaces this file (and adds the routines under generated/routines/).
#include "runtime/recomp.h"

namespace {
// Sorted by ascending guest address; no rows in this build. The one row
// below only gives the array a size: the count says how many rows hold.
const GameDispatchEntry s_dispatch_table[1] = {{0, nullptr}};
const int s_dispatch_table_n = 0;

// Ascending guest addresses of the per-instruction hook sites; none.
const uint32_t s_game_hook_sites[1] = {0};
const int s_game_hook_sites_n = 0;
} // namespace

int game_dispatch_table_size() { return s_dispatch_table_n; }

uint32_t game_dispatch_table_addr(int i) {
    return (i >= 0 && i < s_dispatch_table_n) ? s_dispatch_table[i].indirizzo : 0;
}

RecompFunc game_dispatch_table_fn(int i) {
    return (i >= 0 && i < s_dispatch_table_n) ? s_dispatch_table[i].funzione : nullptr;
}

int game_hook_site_count() { return s_game_hook_sites_n; }

uint32_t game_hook_site_addr(int i) {
    return (i >= 0 && i < s_game_hook_sites_n) ? s_game_hook_sites[i] : 0;
}
