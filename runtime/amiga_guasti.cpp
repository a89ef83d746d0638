#include "runtime/amiga_guasti.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/amiga_avvio.h"
#include "runtime/amiga_log.h"

// TODO(guest faults): the dispatch-miss record, the register dump and the
// emergency save come with their own issue; these print the fault's line
// and stop with its exit code.

void genesis_log_dispatch_miss(uint32_t indirizzo) {
    amiga_diag("[DISPATCH MISS]", "$%06X al quadro %llu\n", indirizzo & 0xFFFFFFu,
               (unsigned long long)g_os_quadri);
    fflush(stderr);
    exit(2);
}

void m68k_trap_vector(int vettore) {
    amiga_diag("[cpu]", "trap, vettore %u, al quadro %llu\n", unsigned(vettore) & 0xFF,
               (unsigned long long)g_os_quadri);
    fflush(stderr);
    exit(3);
}

void m68k_illegal_trap(uint32_t indirizzo, uint32_t opcode) {
    amiga_diag("[cpu]", "istruzione illegale $%04X a $%06X\n", opcode & 0xFFFF, indirizzo);
    fflush(stderr);
    exit(3);
}

uint32_t m68k_movec_read(int) { return 0; }

void m68k_movec_write(int, uint32_t) {}
