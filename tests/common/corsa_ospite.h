// Runs a loaded guest program on the interpreter core alone, from its
// entry to its return, without the fallback or start-up: for the
// differential tests and the core's benchmarks.
#pragma once

#include <cstdint>

#include "runtime/amiga_memoria.h"
#include "runtime/m68k/m68k.h"

namespace prova {

// Where the program returns to, in low RAM below the chip hunks. The run's
// flow-change hook ends the slice when the code gets there, so the count
// stops at the program's own last instruction; the BRA.S to itself planted
// there only keeps a run that somehow went on from running anything else.
constexpr uint32_t CORSA_RITORNO = 0xF00;
constexpr uint32_t CORSA_PILA = 0x1FEFFC;

struct EsitoCorsa {
    uint32_t d0;
    uint64_t istruzioni; // the program's own, its final return included
    bool tornato;        // false: the limit came first
};

inline void corsa_fine(M68kCorsa *corsa, uint32_t pc) {
    if (pc == CORSA_RITORNO) m68k_fine_fetta(corsa);
}

// Calls the code at `ingresso` with zeroed registers and A7 at CORSA_PILA
// and runs it until it returns or `limite` instructions have run.
inline EsitoCorsa corri_ospite(uint32_t ingresso, uint64_t limite, int fetta = 20000) {
    m68k_inizializza();
    m68k_write16(CORSA_RITORNO, 0x60FE);
    g_cpu = {};
    g_cpu.A[7] = CORSA_PILA - 4;
    m68k_write32(g_cpu.A[7], CORSA_RITORNO);
    M68kCorsa corsa{};
    corsa.pc = ingresso;
    corsa.salto = &corsa_fine;
    while (corsa.pc != CORSA_RITORNO && corsa.istruzioni < limite)
        m68k_esegui(&corsa, fetta);
    return {g_cpu.D[0], corsa.istruzioni, corsa.pc == CORSA_RITORNO};
}

} // namespace prova
