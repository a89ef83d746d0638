#include "runtime/amiga_avvio.h"

#include "runtime/amiga_memoria.h"

// TODO(start-up): the frame function and start-up arrive with their own
// issue; until then no frame runs and the number stays 0.
uint64_t g_os_quadri = 0;

// TODO(start-up): ends the frame with the frame function, which comes with
// start-up; until then the guest just runs on.
void glue_check_vblank() {}

void glue_yield_for_interrupt_poll() {
    if (g_cycle_accumulator >= g_vblank_threshold) glue_check_vblank();
}
