#include "game/qz_launcher.h"

// TODO(launcher page): the page and its window come with the launcher;
// until then the game starts at once, as with "--senza-launcher".
int gioco_launcher(amiga_impostazioni *, int) {
    return 0;
}
