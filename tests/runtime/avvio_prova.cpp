// A program with its own descriptor whose start hook only runs frames, each
// a full budget of cycles, and reports the game's end at the frame named by
// PROVA_FINE (and a second end ten frames later): the end rules of
// headless runs and auto play, seen from outside. Built a second time with
// PROVA_SENZA_INGRESSO: a descriptor with no start hook.
#include <cstdlib>

#include "game/qz_launcher.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_interprete.h"
#include "runtime/amiga_memoria.h"
#include "runtime/descrittore_gioco.h"

namespace {

[[maybe_unused]] int avvia() {
    const char *v = getenv("PROVA_FINE");
    const unsigned long long fine = v ? strtoull(v, nullptr, 10) : 0;
    for (;;) {
        g_cycle_accumulator += g_vblank_threshold;
        glue_check_vblank();
        if (fine && g_os_quadri == fine) os_partita_finita("vinta");
        if (fine && g_os_quadri == fine + 10) os_partita_finita("persa");
    }
}

} // namespace

// This program is not the game: it has no launcher page and starts at once.
int gioco_launcher(amiga_impostazioni *, int) {
    return 0;
}

const GameSpec g_game_spec = {
    "Amiga avvio prova", // long_title
    "avvio",             // short_name
#ifdef PROVA_SENZA_INGRESSO
    nullptr, // start_hook
#else
    avvia, // start_hook
#endif
    nullptr, // argument_hook
    amiga_interpreta,
    nullptr, // instruction_hook
};

const GameDebugSpec g_debug_gioco = {};

int main(int argc, char **argv) {
    return amiga_main(argc, argv);
}
