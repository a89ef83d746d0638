// Guest faults that stop the program, the emergency save, and the stubs
// for instructions the game never uses.
#pragma once

#include <cstdint>

// A jump to an address that no dispatcher takes; never returns (exit 2).
[[noreturn]] void genesis_log_dispatch_miss(uint32_t indirizzo);
// TRAP #n, called with 32 + n; never returns (exit 3).
[[noreturn]] void m68k_trap_vector(int vettore);
// An illegal opcode at a guest address; never returns (exit 3).
[[noreturn]] void m68k_illegal_trap(uint32_t indirizzo, uint32_t opcode);
// MOVEC: reads give 0, writes are dropped.
uint32_t m68k_movec_read(int registro);
void m68k_movec_write(int registro, uint32_t valore);
