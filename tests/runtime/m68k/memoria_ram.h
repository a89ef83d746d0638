// Checked memory callbacks that are plain guest RAM, byte by byte, big-endian:
// the core's checked path over the same bytes as its direct one, for tests
// that compare the two and benchmarks of the verification mode's kind of run.
#pragma once

#include <cstdint>

#include "runtime/amiga_memoria.h"
#include "runtime/m68k/m68k.h"

namespace memoria_ram {

inline uint32_t leggi8(M68kCorsa *, uint32_t a) {
    return g_amiga_mem[a];
}
inline uint32_t leggi16(M68kCorsa *c, uint32_t a) {
    return leggi8(c, a) << 8 | leggi8(c, a + 1);
}
inline uint32_t leggi32(M68kCorsa *c, uint32_t a) {
    return leggi16(c, a) << 16 | leggi16(c, a + 2);
}
inline void scrivi8(M68kCorsa *, uint32_t a, uint32_t v) {
    g_amiga_mem[a] = uint8_t(v);
}
inline void scrivi16(M68kCorsa *c, uint32_t a, uint32_t v) {
    scrivi8(c, a, v >> 8), scrivi8(c, a + 1, v);
}
inline void scrivi32(M68kCorsa *c, uint32_t a, uint32_t v) {
    scrivi16(c, a, v >> 16), scrivi16(c, a + 2, v);
}

inline constexpr M68kMemoria MEMORIA = {leggi8, leggi16, leggi32, scrivi8, scrivi16, scrivi32};

} // namespace memoria_ram
