// Runs a loaded guest program on the interpreter core alone, from its
// entry to its return, without the fallback or start-up: for the
// differential tests and the core's benchmarks.
#pragma once

#include <cstdint>

#include "runtime/amiga_memoria.h"
#include "runtime/m68k/m68k.h"

namespace prova {

// Where the program returns to, in low RAM below the chip hunks: a STOP,
// which ends the slice there, so that the run needs no hook and the count
// ends with the program's own last instruction (the STOP is taken off).
constexpr uint32_t CORSA_RITORNO = 0xF00;
constexpr uint32_t CORSA_FERMO = CORSA_RITORNO + 4; // the PC after the STOP
constexpr uint32_t CORSA_PILA = 0x1FEFFC;

struct EsitoCorsa {
    uint32_t d0;
    uint64_t istruzioni; // the program's own, its final return included
    bool tornato;        // false: the limit came first
};

// Calls the code at `ingresso` with zeroed registers and A7 at CORSA_PILA
// and runs it until it returns or `limite` instructions have run.
inline EsitoCorsa corri_ospite(uint32_t ingresso, uint64_t limite, int fetta = 20000) {
    m68k_inizializza();
    m68k_write16(CORSA_RITORNO, 0x4E72); // STOP #$2700
    m68k_write16(CORSA_RITORNO + 2, 0x2700);
    g_cpu = {};
    g_cpu.A[7] = CORSA_PILA - 4;
    m68k_write32(g_cpu.A[7], CORSA_RITORNO);
    M68kCorsa corsa{};
    corsa.pc = ingresso;
    while (corsa.pc != CORSA_FERMO && corsa.istruzioni < limite)
        m68k_esegui(&corsa, fetta);
    const bool tornato = corsa.pc == CORSA_FERMO;
    return {g_cpu.D[0], corsa.istruzioni - (tornato ? 1 : 0), tornato};
}

} // namespace prova
