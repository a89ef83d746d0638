// Grand Brume AGA's descriptor: what the runtime knows about this game.
#include "game/qz_avvio.h"
#include "runtime/amiga_interprete.h"
#include "runtime/descrittore_gioco.h"

const GameSpec g_game_spec = {
    "Grand Brume AGA 7.11", // long_title
    "GrandBrume",           // short_name
    qz_avvia,               // start_hook
    qz_argomento,           // argument_hook
    amiga_interpreta,       // interpreter_hook
    nullptr,                // instruction_hook: none in this game
};

// This game gives the debugging tools no names file, no watched variables
// and no call hooks.
const GameDebugSpec g_debug_gioco = {};
