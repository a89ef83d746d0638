// amiga-guardiano-prova: a program with its own descriptor, run through the
// whole start-up. Its start hook brings up exec, makes "prova.library",
// whose one vector of its own, Gira (LVO -30), keeps the CPU busy, and calls
// it through the library's jump table as a guest call comes in. Gira spins
// for PROVA_GIRA_MS milliseconds of its thread's CPU time, or for ever when
// that is unset; a third of the way in (long after the watchdog has seen
// the call begin) it says "gira" on the standard output, so that a test
// knows the call is running. The program ends with 0 when Gira comes back.
#include <ctime>
#include <cstdio>
#include <cstdlib>

#include "game/qz_launcher.h"
#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/nodo.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_interprete.h"
#include "runtime/amiga_memoria.h"
#include "runtime/descrittore_gioco.h"

namespace {

constexpr uint32_t LVO_GIRA = 30;

double cpu_del_thread() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Gira (LVO -30): no registers in or out.
void gira() {
    const char *v = getenv("PROVA_GIRA_MS");
    if (!v) {
        printf("gira\n");
        fflush(stdout);
        // No system call in the loop: a native routine stuck on guest data.
        volatile uint64_t n = 0;
        for (;;)
            n = n + 1;
    }
    const double inizio = cpu_del_thread(), durata = strtod(v, nullptr) / 1000.0;
    while (cpu_del_thread() < inizio + durata / 3) {
    }
    printf("gira\n");
    fflush(stdout);
    while (cpu_del_thread() < inizio + durata) {
    }
}

constexpr VettoreLibreria s_vettori[] = {
    {6, "Open", nullptr},      {12, "Close", nullptr}, {18, "Expunge", nullptr},
    {24, "Reserved", nullptr}, {30, "Gira", gira},
};
static_assert(vettori_in_ordine(s_vettori));
const DefLibreria s_def = {"prova.library", 37, 5, 34, s_vettori};

int avvia() {
    os_inizio_chip = 0x4000;
    os_fine_programma = 0x23A000;
    os_init();
    const uint32_t base = os_crea_libreria(&s_def, NT_LIBRARY);
    if (!base) return 1;
    g_cpu.A[6] = base;
    os_chiama_68k(base - LVO_GIRA);
    return 0;
}

} // namespace

// This program is not the game: it has no launcher page and starts at once.
int gioco_launcher(amiga_impostazioni *, int) {
    return 0;
}

const GameSpec g_game_spec = {
    "Amiga guardiano prova", // long_title
    "guardiano",             // short_name
    avvia,                   // start_hook
    nullptr,                 // argument_hook
    amiga_interpreta,
    nullptr, // instruction_hook
};

const GameDebugSpec g_debug_gioco = {};

int main(int argc, char **argv) {
    return amiga_main(argc, argv);
}
