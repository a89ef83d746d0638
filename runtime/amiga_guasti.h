// Guest faults that stop the program, the emergency save, and the stubs
// for instructions the game never uses.
#pragma once

#include <cstdint>

// A jump to an address that no dispatcher takes: writes
// "dispatch_misses.toml" in the current folder for the recompiler, dumps
// the registers and the stack, makes the emergency save and exits with 2.
[[noreturn]] void genesis_log_dispatch_miss(uint32_t indirizzo);
// TRAP #n, called with 32 + n: emergency save, exit 3.
[[noreturn]] void m68k_trap_vector(int vettore);
// An illegal opcode at a guest address: emergency save, exit 3.
[[noreturn]] void m68k_illegal_trap(uint32_t indirizzo, uint32_t opcode);
// An instruction fetched from an odd address (the 68020's address error):
// emergency save, exit 3, as an illegal opcode.
[[noreturn]] void m68k_errore_indirizzo(uint32_t indirizzo);
// A computed call with no dispatch route: a dispatch miss for the address.
[[noreturn]] void hybrid_call_interpret(uint32_t indirizzo);

// The emergency save: "errore_quadro.bmp" (the frame as composed now) and
// "errore_memoria.bin" (the whole guest memory) in the executable's
// folder, then the fault's lines and the registers on the standard error
// stream, which is flushed. It never stops the program; its caller does.
void salva_emergenza(const char *testo);

// STOP: ends the current frame through the frame hook, when one is set,
// so the guest resumes in the next frame.
void genesis_stop_until_interrupt();
// RESET: the devices it would reset are ours, and need nothing.
void genesis_reset_devices();
// MOVEC: reads give 0, writes are dropped.
uint32_t m68k_movec_read(int registro);
void m68k_movec_write(int registro, uint32_t valore);
