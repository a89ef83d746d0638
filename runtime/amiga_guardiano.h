// The watchdog: a guest call into native code, or a frame, that keeps the
// guest thread busy for more than a limit of CPU time (10 s) ends the
// program as a guest fault does, with its record, the emergency save and
// exit status 3, so that no guest can hang the host without a trace.
//
// The guest thread only marks (a plain store of one word) when it enters
// native code, when it comes back, and at each frame. A host thread of its
// own samples the guest thread's CPU clock against the mark: CPU time, not
// wall time, so that a stopped process (Ctrl-Z, a debugger, a suspended
// machine) never trips it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The mark: a sequence number in the high half, new at every mark, and
// what runs in the low half. Written by the guest thread only.
extern std::atomic<uint64_t> g_guardiano_marca;

// What runs (the low half of the mark).
// Guest code between calls, and start-up before the first mark.
constexpr uint32_t GUARDIANO_OSPITE = 0;
// The frame function.
constexpr uint32_t GUARDIANO_QUADRO = 0xFFFFFFFFu;
// A native library call: registry row + 1 in the high 16 bits, the LVO
// (positive) in the low 16 bits.
constexpr uint32_t guardiano_chiamata(int riga, uint32_t lvo) {
    return (uint32_t(riga + 1) << 16) | (lvo & 0xFFFFu);
}

// Marks the start of cosa; returns what ran before, for amiga_guardiano_torna
// when cosa ends. No system call: one load and one store.
inline uint32_t amiga_guardiano_entra(uint32_t cosa) {
    const uint64_t prima = g_guardiano_marca.load(std::memory_order_relaxed);
    g_guardiano_marca.store((((prima >> 32) + 1) << 32) | cosa, std::memory_order_relaxed);
    return uint32_t(prima);
}
// Back to what ran before (its time starts afresh).
inline void amiga_guardiano_torna(uint32_t prima) {
    amiga_guardiano_entra(prima);
}

// The frame's mark for the length of a scope: the frame function opens one.
struct GuardianoQuadro {
    uint32_t prima = amiga_guardiano_entra(GUARDIANO_QUADRO);
    ~GuardianoQuadro() { amiga_guardiano_torna(prima); }
};

// Starts the watchdog for the calling thread (the guest thread), once.
// AMIGA_GUARDIANO sets the limit in seconds (a decimal number, fractions
// allowed): larger for runs under valgrind or a debugger, 0 to turn the
// watchdog off. Unset, or not a number, the limit is 10 s.
void amiga_guardiano_avvia();

// While a host dialog or message box is open (or the program is ending
// through a fault) the watchdog does not count: nested calls allowed.
void amiga_guardiano_pausa(int acceso);

// The limit in seconds that AMIGA_GUARDIANO's text gives: 0 = off.
double amiga_guardiano_limite(const char *testo);

// What a mark's low half names, as the record says it, into testo.
void amiga_guardiano_descrivi(uint32_t cosa, char *testo, size_t dimensione);
