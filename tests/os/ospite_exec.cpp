// The routines of ospite_exec.h and their dispatch table.
#include "ospite_exec.h"

#include "os/exec.h"
#include "runtime/amiga_hw.h"
#include "tests/runtime/recomp_prova.h"
#include "tests/common/tabella_prova.h"

namespace ospite_exec {
// The fixture clears this and sets principale; the other fields are for the test to fill before a
// routine reads them.
Scena g_scena;
// Shared by all the routines whatever task runs them, so the letters in ordine show how the tasks
// interleaved.
Tracce g_tracce;
} // namespace ospite_exec

namespace {

using namespace ospite_exec;

// JSR -lvo(A6) with A6 = ExecBase, from the instruction at sito.
#define EXEC(sito, lvo)                                                                            \
    do {                                                                                           \
        g_cpu.A[6] = os_sysbase;                                                                   \
        CHIAMA_INDIRIZZO(sito, (sito) + 4, os_sysbase - (lvo), 18);                                \
    } while (0)

void segnala() {
    g_cpu.A[1] = g_scena.principale;
    g_cpu.D[0] = g_scena.maschera;
    // Sites count four bytes for each register load and each call: two loads put this one at + 8,
    // with its return address at + 12.
    EXEC(SEGNALA + 8, 324);
    // Logged after Signal returns, so the letter of a task that ran during the call comes before
    // the S.
    g_tracce.ordine += 'S';
    RTS();
}

void aspetta() {
    g_cpu.D[0] = g_scena.maschera_b;
    EXEC(ASPETTA + 4, 318);
    g_tracce.ordine += 'b';
    g_cpu.A[1] = g_scena.principale;
    g_cpu.D[0] = g_scena.maschera;
    EXEC(ASPETTA + 16, 324);
    RTS();
}

void riceve() {
    EXEC(RICEVE, 666);
    g_tracce.porta_b = g_cpu.D[0];
    g_cpu.A[0] = g_tracce.porta_b;
    EXEC(RICEVE + 8, 384);
    g_cpu.A[0] = g_tracce.porta_b;
    EXEC(RICEVE + 16, 372);
    const uint32_t msg = g_cpu.D[0];
    m68k_write32(msg + CARICO, m68k_read32(msg + CARICO) + 1);
    g_tracce.ordine += 'R';
    g_cpu.A[1] = msg;
    EXEC(RICEVE + 32, 378);
    RTS();
}

// Sleeps with the semaphore held, so another task can be made to queue for it until maschera_b
// arrives.
void tiene() {
    g_cpu.A[0] = g_scena.semaforo;
    EXEC(TIENE + 4, 564);
    g_tracce.ordine += 'o';
    g_cpu.D[0] = g_scena.maschera_b;
    EXEC(TIENE + 12, 318);
    g_cpu.A[0] = g_scena.semaforo;
    EXEC(TIENE + 20, 570);
    g_tracce.ordine += 'r';
    RTS();
}

void finale() {
    g_tracce.ordine += 'f';
    RTS();
}

void toglie_se() {
    g_tracce.ordine += 'x';
    g_cpu.A[1] = 0;
    EXEC(TOGLIE_SE + 4, 288);
    g_tracce.ordine += 'X';
    RTS();
}

void server_attende() {
    g_cpu.D[0] = g_scena.maschera;
    EXEC(SERVER_ATTENDE + 4, 318);
    g_tracce.wait_d0 = g_cpu.D[0];
    g_tracce.wait_quadro = g_os_quadri;
    g_tracce.wait_fatte++;
    RTS();
}

// Called by Supervisor on an exception frame: SR at (A7), the return mark
// at 2(A7). RTE: SR and the mark come off the stack.
void super() {
    g_tracce.sr_dentro = uint16_t(g_cpu.SR);
    g_tracce.sr_pila = uint16_t(m68k_read16(g_cpu.A[7]));
    g_tracce.marca = m68k_read32(g_cpu.A[7] + 2);
    // The saved SR comes back with carry added, a change visible after the return. Then six bytes
    // go, two of SR and four of mark, so no RTS follows.
    g_cpu.SR = uint16_t(m68k_read16(g_cpu.A[7]) | SR_C);
    g_cpu.A[7] += 6;
}

void scambia() {
    g_cpu.A[0] = g_scena.sss;
    EXEC(SCAMBIA + 4, 732);
    g_tracce.a7_scambiata = g_cpu.A[7];
    g_cpu.A[0] = g_scena.sss;
    // The second swap on the same structure must bring the first stack back, because the RTS below
    // needs the return address lying there.
    EXEC(SCAMBIA + 12, 732);
    g_tracce.a7_tornata = g_cpu.A[7];
    RTS();
}

void con_conto() {
    g_cpu.A[1] = g_scena.task_b;
    g_cpu.A[2] = ASPETTA;
    g_cpu.A[3] = 0;
    EXEC(CON_CONTO + 12, 282);
    g_tracce.ordine += 'm';
    g_cpu.A[1] = g_scena.task_b;
    g_cpu.D[0] = g_scena.maschera_b;
    // The new task waits in aspetta for this signal, so m is logged before b. Its answer goes to
    // principale, the task meant to run this routine.
    EXEC(CON_CONTO + 24, 324);
    g_cpu.D[0] = g_scena.maschera;
    EXEC(CON_CONTO + 32, 318);
    g_tracce.wait_d0 = g_cpu.D[0];
    RTS();
}

void icr_tempo() {
    g_tracce.icr_ore.push_back(amiga_hw_adesso());
    g_tracce.icr_dati.push_back(g_cpu.A[1]);
    g_tracce.icr_a5 = g_cpu.A[5];
    RTS();
}

const GameDispatchEntry s_tabella[] = {
    {SEGNALA, segnala},
    {ASPETTA, aspetta},
    {RICEVE, riceve},
    {TIENE, tiene},
    {FINALE, finale},
    {TOGLIE_SE, toglie_se},
    {SERVER_ATTENDE, server_attende},
    {SUPER, super},
    {SCAMBIA, scambia},
    {CON_CONTO, con_conto},
    {ICR_TEMPO, icr_tempo},
};

} // namespace

TABELLA_PROVA(s_tabella)
