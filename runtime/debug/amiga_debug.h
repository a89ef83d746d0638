// What the runtime and the guest operating system call in the debugging
// and coverage tools.
#pragma once

#include <cstdint>

// Test seam: the write reports the accessors made to the tools since the
// last reset, and the last one.
struct DebugScrittura {
    uint32_t indirizzo;
    int dimensione;
    uint32_t vecchio;
    uint32_t nuovo;
};
uint64_t amiga_debug_scritture_riportate(DebugScrittura *ultima);
void amiga_debug_scritture_azzera();

// The examination report: one printf-style line per call, when the report
// is on (debug mode with the debug window).
void amiga_esame(const char *formato, ...) __attribute__((format(printf, 1, 2)));
