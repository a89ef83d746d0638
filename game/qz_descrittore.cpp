// Grand Brume AGA's descriptor: what the runtime knows about this game.
#include "runtime/amiga_interprete.h"
#include "runtime/game_spec.h"

// TODO(start hook): qz_avvia and qz_argomento come with the game port's
// start-up; until they exist main finds no entry point and says so.
const GameSpec g_game_spec = {
    "Grand Brume AGA 7.11", // long_title
    "GrandBrume",           // short_name
    nullptr,                // start_hook: qz_avvia
    nullptr,                // argument_hook: qz_argomento
    amiga_interpreta,       // interpreter_hook
    nullptr,                // instruction_hook: none in this game
};

// This game gives the debugging tools no names file, no watched variables
// and no call hooks.
const GameDebugSpec g_debug_gioco = {};
