// The start of every operating-system test: the guest machine and the OS
// layer's globals as a fresh process has them, over zeroed guest memory,
// and exec brought up as the start hook does. The fixtures add their own
// libraries and devices on top.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "os/exec.h"
#include "os/librerie.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_memoria.h"
#include "runtime/recomp.h"

namespace os_da_capo {

// A7 at the guest program's entry.
constexpr uint32_t PILA = 0x1FEFFC;
// Where chip memory starts, as the start hook sets it.
constexpr uint32_t INIZIO_CHIP = 0x4000;
// The end of a small test program, and of the game's image.
constexpr uint32_t FINE_PROGRAMMA = 0x300000;
constexpr uint32_t FINE_PROGRAMMA_GIOCO = 0x4CF5E0;

// The guest memory, allocated once per test program; false when it cannot be.
inline bool memoria() {
    static const bool pronta = amiga_memoria_alloca();
    return pronta;
}

// Clears the guest memory and registers, the call machinery's leftovers
// (glue slot, pending RTE, cycles), every global the OS tests change
// (frames, traces, the frame function, allocation limits, the registry,
// the current task, the requester watch, the system version, the memory
// zones), then brings exec up.
inline void prepara(uint32_t fine_programma = FINE_PROGRAMMA) {
    amiga_memoria_azzera();
    g_cpu = {};
    g_cpu.A[7] = PILA;
    glue_slot_ripristina(0);
    *g_rte_pending_ptr = 0;
    g_cycle_accumulator = 0;
    g_os_quadri = 0;
    unsetenv("AMIGA_TRACCIA_OS");
    os_traccia = 0;
    os_quadro = nullptr;
    os_alloca_prova_limite(OS_ALLOCA_SENZA_LIMITE);
    os_librerie_azzera();
    os_task = 0;
    os_asl_buf = 0;
    os_guardia_req_azzera();
    os_freemem_da = 0;
    s_n_server = 0;
    os_versione_sistema = 40;
    os_inizio_chip = INIZIO_CHIP;
    os_fine_programma = fine_programma;
    os_init();
}

} // namespace os_da_capo
