#include "os/exec.h"

#include "runtime/amiga_memoria.h"
#include "runtime/recomp.h"

// TODO(exec): exec's start-up sets this when it makes the first Process.
uint32_t os_task = 0;

// TODO(exec): exec's start-up reads AMIGA_TRACCIA_OS; off until then.
int32_t os_traccia = 0;

void (*os_quadro)(void) = nullptr;

uint32_t os_inizio_chip = 0x1000;
uint32_t os_fine_programma = 0;

// TODO(exec): the exec issue brings the real one; this follows its steps.
void os_chiama_68k(uint32_t indirizzo) {
    recomp_push_return(OS_MARCA_RITORNO);
    const uint32_t s = g_cpu.A[7];
    call_by_address(indirizzo);
    recomp_pop_slot();
    *g_rte_pending_ptr = 0;
    // Translated returns leave the return address for the caller to pop; a
    // routine that moved A7 itself (StackSwap, a popped return) keeps its A7.
    if (g_cpu.A[7] == s) g_cpu.A[7] += 4;
}

// TODO(exec): the interrupt servers come with exec; none exists yet.
void os_exec_vblank() {}

// TODO(exec): the requester watch comes with exec; nothing to watch yet.
void os_guardia_req(const char *) {}
