#include "runtime/amiga_avvio.h"

// TODO(start-up): the frame function and start-up arrive with their own
// issue; until then no frame runs and the number stays 0.
uint64_t g_os_quadri = 0;
