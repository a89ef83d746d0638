// Native routines that interpreted test code calls, written as the
// recompiler would translate them, in this executable's own dispatch table.
#include "tests/runtime/interprete_ospite.h"

#include "recomp_prova.h"
#include "runtime/amiga_interprete.h"
#include "tests/common/tabella_prova.h"

namespace prova_recomp {
Tracce g_tracce;
}

namespace prova_interprete {
int livello_massimo = 0;
int chiamate_somma = 0;
} // namespace prova_interprete

using prova_recomp::cicli;

namespace {

// SOMMA: ADD.L D1,D0; RTS.
void func_300000() {
    prova_interprete::chiamate_somma++;
    const int livello = amiga_interprete_livello();
    if (livello > prova_interprete::livello_massimo) prova_interprete::livello_massimo = livello;
    g_cpu.D[0] += g_cpu.D[1];
    cicli(8);
    RTS();
}

// RICHIAMA: JSR (A0); RTS. A0 is interpreted code again.
void func_300100() {
    CHIAMA_INDIRIZZO(0x300100, 0x300102, g_cpu.A[0], 16);
    RTS();
}

const GameDispatchEntry s_dispatch_table[] = {
    {prova_interprete::SOMMA, func_300000},
    {prova_interprete::RICHIAMA, func_300100},
};

} // namespace

TABELLA_PROVA(s_dispatch_table)
