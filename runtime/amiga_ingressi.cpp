#include "runtime/amiga_ingressi.h"

#include <SDL2/SDL.h>

#include <cstdlib>

const char *s_ingressi_test = nullptr;

// TODO(host input): keys, mouse mapping and the host keys come with their
// own issue. Until then the events are drained so the window stays alive,
// and closing it ends the program as it will then.
void ingressi_sdl() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) exit(0);
    }
}

// TODO(host input): the script's events come with their own issue; until
// then the script is kept and nothing is played.
void ingressi_test() {}
