// The guest register file and the flat, big-endian guest memory with its
// six accessors. Everything that touches the guest goes through these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/amiga_hw.h"

// The one guest register file. Translated code keeps only X N Z V C
// (bits 4-0) of SR; exec's Supervisor, SuperState, UserState and SetSR
// also set and clear the supervisor bit 13.
struct GuestRegisters {
    uint32_t D[8];
    uint32_t A[8]; // A[7] is the guest stack pointer
    uint16_t SR;
};

extern GuestRegisters g_cpu;

// Status register bits.
constexpr uint16_t SR_C = 0x0001;
constexpr uint16_t SR_V = 0x0002;
constexpr uint16_t SR_Z = 0x0004;
constexpr uint16_t SR_N = 0x0008;
constexpr uint16_t SR_X = 0x0010;
constexpr uint16_t SR_S = 0x2000;

// 256 MB of guest memory, zero-filled, indexed by guest address.
constexpr uint32_t AMIGA_MEM_DIMENSIONE = 0x10000000u;
extern uint8_t *g_amiga_mem;
extern uint32_t g_amiga_mem_size;

// Reserves the guest memory (pages the host zero-fills on first touch).
// Called once by start-up before the game's start hook; later calls keep
// the block. Returns false when the host refuses the reservation.
bool amiga_memoria_alloca();
// Gives every page of guest memory back to the host, so that it reads as
// zero again. For tests.
void amiga_memoria_azzera();

// Frame length: guest cycles per emulated frame are factor x 142,102.
constexpr uint32_t AMIGA_CICLI_QUADRO = 142102;
extern uint32_t g_amiga_cpu_x;
extern uint32_t g_vblank_threshold;
extern uint32_t g_cycle_accumulator;

// Sets the CPU factor (below 2: 0 gives 1, anything else 12), rescales the
// cycles already counted in this frame and returns the new frame length.
uint32_t imposta_cpu(int x);
// The game's wish for the CPU factor; AMIGA_CPU in the environment wins.
void amiga_cpu_del_gioco(int x);

// Write watch: a guest address whose four bytes are watched, -1 when off.
extern int64_t s_guardia;
// Native writers of guest memory report each byte they write.
void os_guardia_c(uint32_t indirizzo, const char *scrittore);

// Observed addresses: one bit per guest byte below $100000 (bit a % 8 of
// byte a / 8), filled by the debugging tools.
constexpr uint32_t AMIGA_OSSERVATI_LIMITE = 0x100000u;
extern uint8_t g_debug_osservati[AMIGA_OSSERVATI_LIMITE / 8];
int amiga_debug_osservato(uint32_t indirizzo);

// Reports to the debugging tools (runtime/debug).
void amiga_debug_scrittura(uint32_t indirizzo, int dimensione, uint32_t vecchio, uint32_t nuovo);

// Out-of-line half of the write watch: reports a write of dimensione bytes
// when it overlaps the watched longword.
void amiga_guardia_scrittura(uint32_t indirizzo, int dimensione, uint32_t valore);

// RAM: below $A00000, and the high zone $8000000-$FFFFFFF.
inline bool os_e_ram(uint32_t a) { return a < 0xA00000u || a - 0x8000000u < 0x8000000u; }

namespace amiga_memoria_dettaglio {
// Both bytes of a word are RAM.
inline bool parola_in_ram(uint32_t a) { return a < 0x9FFFFFu || a - 0x8000000u < 0x7FFFFFFu; }
// All four bytes of a longword are RAM.
inline bool lunga_in_ram(uint32_t a) { return a < 0x9FFFFDu || a - 0x8000000u < 0x7FFFFFDu; }
inline bool osservato(uint32_t a) {
    return a < AMIGA_OSSERVATI_LIMITE && ((g_debug_osservati[a >> 3] >> (a & 7)) & 1);
}
// No byte of the longword at a is observed. Coarse (whole bitmap bytes): a
// false answer only sends the write the slow way, which asks byte by byte.
inline bool lunga_non_osservata(uint32_t a) {
    if (a >= AMIGA_OSSERVATI_LIMITE) return true;
    if (a + 4 > AMIGA_OSSERVATI_LIMITE) return false;
    return g_debug_osservati[a >> 3] == 0 && g_debug_osservati[(a + 3) >> 3] == 0;
}
// The n bytes from a are RAM of one zone: they read the same straight from
// g_amiga_mem as through m68k_read8.
inline bool span_in_ram(uint32_t a, uint32_t n) {
    const uint64_t fine = uint64_t(a) + n;
    return fine <= 0xA00000u || (a >= 0x8000000u && fine <= 0x10000000u);
}
// The same for a span reckoned in 64 bits (a guest pointer plus rows
// times a modulo may pass 4 GB): false as soon as it leaves 32 bits.
inline bool span_in_ram_largo(uint64_t a, uint64_t n) {
    return a < 0x100000000ull && n < 0x100000000ull && span_in_ram(uint32_t(a), uint32_t(n));
}
// The n bytes from a are RAM of one zone, none of them is
// observed and none is watched: native code may write them straight into
// g_amiga_mem, with exactly the effect of writing them one by one through
// m68k_write8 and reporting each to the watch (which would report
// nothing). Coarse for the observed bitmap (whole bitmap bytes): a false
// answer only sends the caller the byte-by-byte way.
inline bool span_diretto(uint32_t a, uint32_t n) {
    // An empty span (MOVEM with no register) goes the plain way, which
    // touches nothing.
    if (n == 0) return false;
    if (!span_in_ram(a, n)) return false;
    const uint64_t fine = uint64_t(a) + n;
    if (s_guardia >= 0 && int64_t(a) < s_guardia + 4 && int64_t(fine) > s_guardia) return false;
    if (a < AMIGA_OSSERVATI_LIMITE) {
        const uint32_t ultimo = uint32_t(fine < AMIGA_OSSERVATI_LIMITE ? fine : AMIGA_OSSERVATI_LIMITE) - 1;
        for (uint32_t i = a >> 3; i <= ultimo >> 3; i++)
            if (g_debug_osservati[i]) return false;
    }
    return true;
}
// span_diretto for a span reckoned in 64 bits.
inline bool span_diretto_largo(uint64_t a, uint64_t n) {
    return a < 0x100000000ull && n < 0x100000000ull && span_diretto(uint32_t(a), uint32_t(n));
}

// Big-endian loads and stores of RAM the caller has checked.
// The word from a base the caller keeps (g_amiga_mem in a register).
inline uint32_t carica16_da(const uint8_t *mem, uint32_t a) {
    uint16_t v;
    memcpy(&v, mem + a, 2);
    return __builtin_bswap16(v);
}
inline uint32_t carica16(uint32_t a) {
    return carica16_da(g_amiga_mem, a);
}
inline uint32_t carica32(uint32_t a) {
    uint32_t v;
    memcpy(&v, g_amiga_mem + a, 4);
    return __builtin_bswap32(v);
}
inline void salva16(uint32_t a, uint32_t v) {
    const uint16_t b = __builtin_bswap16(uint16_t(v));
    memcpy(g_amiga_mem + a, &b, 2);
}
inline void salva32(uint32_t a, uint32_t v) {
    const uint32_t b = __builtin_bswap32(v);
    memcpy(g_amiga_mem + a, &b, 4);
}
} // namespace amiga_memoria_dettaglio

inline uint32_t m68k_read8(uint32_t a) {
    if (os_e_ram(a)) return g_amiga_mem[a];
    if (a <= 0xFFFFFFu) return amiga_hw_read8(a);
    return 0;
}

inline uint32_t m68k_read16(uint32_t a) {
    if (amiga_memoria_dettaglio::parola_in_ram(a)) return amiga_memoria_dettaglio::carica16(a);
    if (a <= 0xFFFFFFu) return amiga_hw_read16(a);
    return 0;
}

inline uint32_t m68k_read32(uint32_t a) {
    if (amiga_memoria_dettaglio::lunga_in_ram(a)) return amiga_memoria_dettaglio::carica32(a);
    return (m68k_read16(a) << 16) | m68k_read16(a + 2);
}

inline void m68k_write8(uint32_t a, uint32_t v) {
    if (s_guardia >= 0) amiga_guardia_scrittura(a, 1, v & 0xFF);
    if (os_e_ram(a)) {
        if (amiga_memoria_dettaglio::osservato(a))
            amiga_debug_scrittura(a, 1, g_amiga_mem[a], v & 0xFF);
        g_amiga_mem[a] = uint8_t(v);
    } else if (a <= 0xFFFFFFu) {
        amiga_hw_write8(a, uint8_t(v));
    }
}

inline void m68k_write16(uint32_t a, uint32_t v) {
    if (s_guardia >= 0) amiga_guardia_scrittura(a, 2, v & 0xFFFF);
    if (amiga_memoria_dettaglio::parola_in_ram(a)) {
        if (amiga_memoria_dettaglio::osservato(a) || amiga_memoria_dettaglio::osservato(a + 1))
            amiga_debug_scrittura(a, 2, (uint32_t(g_amiga_mem[a]) << 8) | g_amiga_mem[a + 1],
                                  v & 0xFFFF);
        amiga_memoria_dettaglio::salva16(a, v);
    } else if (a <= 0xFFFFFFu) {
        amiga_hw_write16(a, uint16_t(v));
    }
}

// Two word writes, high word first; a longword all in RAM with neither the
// watch nor an observed byte to report is stored at once, with the same result.
inline void m68k_write32(uint32_t a, uint32_t v) {
    if (s_guardia < 0 && amiga_memoria_dettaglio::lunga_in_ram(a) &&
        amiga_memoria_dettaglio::lunga_non_osservata(a)) {
        amiga_memoria_dettaglio::salva32(a, v);
        return;
    }
    m68k_write16(a, v >> 16);
    m68k_write16(a + 2, v & 0xFFFF);
}
