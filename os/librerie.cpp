#include "os/librerie.h"

// TODO(library registry): the registry and the bridge come with their own
// issue; until then no library exists, so no address is a vector and the
// dispatcher goes on to the translated routines.
int recomp_dispatch_ram_stub(uint32_t) {
    return 0;
}
