// The guest runner's game descriptor: the runner's start hook, the
// interpreter as the dispatcher's last resort, nothing else.
#include "runtime/amiga_interprete.h"
#include "runtime/descrittore_gioco.h"
#include "tools/amiga_prova/amiga_prova.h"

const GameSpec g_game_spec = {
    "Amiga prova", // long_title
    "amiga-prova", // short_name
    prova_avvia,   // start_hook
    nullptr,       // argument_hook
    amiga_interpreta,
    nullptr, // instruction_hook
};

const GameDebugSpec g_debug_gioco = {};
