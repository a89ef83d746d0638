#include "game/qz_launcher.h"

#include <cstdio>

// TODO(launcher page): the page and its window come with the launcher;
// until then showing it only says so, and the game starts.
int gioco_launcher(amiga_impostazioni *, int salta) {
    if (salta) return 0;
    fprintf(stderr, "[launcher] pagina del gioco non ancora disponibile: si parte\n");
    return 0;
}
