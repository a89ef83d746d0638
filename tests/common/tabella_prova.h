// A test executable's own dispatch table: the functions the runtime finds
// through the link, over a sorted array of hand-written translated routines
// and no hook sites. Use once per executable, at file scope:
//   TABELLA_PROVA(s_tabella)
#pragma once

#include <cstdint>

#include "runtime/recomp.h"

#define TABELLA_PROVA(tabella)                                                                     \
    int game_dispatch_table_size() { return int(sizeof tabella / sizeof tabella[0]); }             \
    uint32_t game_dispatch_table_addr(int i) {                                                      \
        return (i >= 0 && i < game_dispatch_table_size()) ? tabella[i].indirizzo : 0;              \
    }                                                                                               \
    RecompFunc game_dispatch_table_fn(int i) {                                                      \
        return (i >= 0 && i < game_dispatch_table_size()) ? tabella[i].funzione : nullptr;         \
    }                                                                                               \
    int game_hook_site_count() { return 0; }                                                        \
    uint32_t game_hook_site_addr(int) { return 0; }
