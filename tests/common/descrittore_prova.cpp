// The test programs' game descriptor: no start hook, the interpreter as the
// dispatcher's last resort, nothing for the debugging tools.
#include "runtime/amiga_interprete.h"
#include "runtime/descrittore_gioco.h"

const GameSpec g_game_spec = {
    "Amiga prova", // long_title
    "prova",       // short_name
    nullptr,       // start_hook
    nullptr,       // argument_hook
    amiga_interpreta,
    nullptr, // instruction_hook
};

const GameDebugSpec g_debug_gioco = {};
