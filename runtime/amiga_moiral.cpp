#include "runtime/amiga_moiral.h"

// TODO(CRT chain): the nine passes and their shader texts (embedded from
// shaders/moiral-retro/shaders/ by tools/make_glsl.cmake) come with their
// own work; until then the chain is unavailable and video mode 4 shows the
// Commodore 1084S look of the plain program.
int moiral_init() {
    return 0;
}

void moiral_presenta(const uint32_t *, int, int, int, int, int, int) {}
