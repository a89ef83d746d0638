// The contract between translated guest routines and the runtime: the
// dispatch table of translated routines and the call bookkeeping.
#pragma once

#include <cstdint>

// A translated routine: takes nothing, its result is ignored.
typedef void (*RecompFunc)(void);

// One row of the dispatch table, sorted by ascending guest address.
struct GameDispatchEntry {
    uint32_t indirizzo;
    RecompFunc funzione;
};

// The dispatch table comes from the link (generated/ or a test's own).
int game_dispatch_table_size();
uint32_t game_dispatch_table_addr(int i);
RecompFunc game_dispatch_table_fn(int i);

// The ascending list of per-instruction hook sites, from the same link.
int game_hook_site_count();
uint32_t game_hook_site_addr(int i);

// Return address of the most recent guest call, for diagnostics.
extern uint32_t s_ultima_chiamata;
