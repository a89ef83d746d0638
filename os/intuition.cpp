#include "os/intuition.h"

// TODO(intuition): screens and windows come with their own issue; until
// then there is no input to hand over and no state to dump.
void os_intuition_quadro() {}

void os_intuition_stato() {}

// TODO(intuition windows): the window list and the shadows come with
// intuition's screens and windows; until then no window lies in front of
// any other, so nothing is covered and no shadow exists.
int32_t os_strato_coperture(uint32_t, Rettangolo *, int32_t) {
    return 0;
}

// TODO(intuition windows): no window keeps a shadow yet.
uint8_t *os_strato_ombra(uint32_t, int32_t, int32_t) {
    return nullptr;
}
