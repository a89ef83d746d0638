#include "os/librerie.h"

// TODO(library registry): the registry and the bridge come with their own
// issue; until then no library exists, so no address is a vector and the
// dispatcher goes on to the translated routines.
int recomp_dispatch_ram_stub(uint32_t) {
    return 0;
}

// TODO(library registry): no library exists yet, so no address is a vector.
int os_e_vettore_libreria(uint32_t) {
    return 0;
}

// TODO(library registry): no jump table exists yet: an empty range.
void os_vettori_estremi(uint32_t *basso, uint32_t *alto) {
    *basso = 0;
    *alto = 0;
}
