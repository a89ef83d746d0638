#include "runtime/debug/amiga_debug.h"

#include "runtime/amiga_memoria.h"

namespace {
struct StatoDebug {
    uint64_t riportate;
    DebugScrittura ultima;
};
StatoDebug s_debug;
} // namespace

// TODO(debug tools): the ring of recent writes comes with the debugging
// tools; for now a report is only counted.
void amiga_debug_scrittura(uint32_t indirizzo, int dimensione, uint32_t vecchio, uint32_t nuovo) {
    s_debug.riportate++;
    s_debug.ultima = {indirizzo, dimensione, vecchio, nuovo};
}

uint64_t amiga_debug_scritture_riportate(DebugScrittura *ultima) {
    if (ultima) *ultima = s_debug.ultima;
    return s_debug.riportate;
}

void amiga_debug_scritture_azzera() { s_debug = {}; }

// TODO(debug tools): the examination report is off until the debug window
// exists, so nothing is written.
void amiga_esame(const char *, ...) {}
