#include "os/intuition.h"

uint32_t s_schermi[MAX_SCHERMI];
int32_t s_n_schermi = 0;

// TODO(intuition screens): the screen and window calls, the dump and the
// pen records come with intuition's screens and windows.
void os_intuition_stato() {}

PenneSchermo *penne_di(uint32_t, bool) {
    return nullptr;
}

// TODO(intuition windows): no window can be open yet, so there is no port
// to queue a message at.
void manda(uint32_t, uint32_t, uint16_t, uint32_t) {}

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
