/*
 * Defines the guest registers, the flat memory block and the frame's cycle budget that accessors
 * and interpreter share. The block must be reserved before any RAM access, because the accessors
 * index g_amiga_mem unchecked. Factor, threshold and cycle count change together; the watch
 * functions only report writes.
 */
#include "runtime/amiga_memoria.h"

#include <sys/mman.h>

#include <cstdlib>

#include "os/exec.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_log.h"
#include "runtime/recomp.h"

GuestRegisters g_cpu;

uint8_t *g_amiga_mem = nullptr;
uint32_t g_amiga_mem_size = 0;

uint32_t g_amiga_cpu_x = 1;
uint32_t g_vblank_threshold = AMIGA_CICLI_QUADRO;
uint32_t g_cycle_accumulator = 0;

int64_t s_guardia = -1;

uint8_t g_debug_osservati[AMIGA_OSSERVATI_LIMITE / 8];

bool amiga_memoria_alloca() {
    if (g_amiga_mem) return true;
    // An anonymous private mapping: the host hands out zero-filled pages on
    // first touch, so the untouched bulk of the 256 MB costs nothing.
    void *p = mmap(nullptr, AMIGA_MEM_DIMENSIONE, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return false;
    g_amiga_mem = static_cast<uint8_t *>(p);
    g_amiga_mem_size = AMIGA_MEM_DIMENSIONE;
    return true;
}

void amiga_memoria_azzera() {
    if (g_amiga_mem) madvise(g_amiga_mem, g_amiga_mem_size, MADV_DONTNEED);
}

int amiga_debug_osservato(uint32_t indirizzo) {
    return amiga_memoria_dettaglio::osservato(indirizzo) ? 1 : 0;
}

uint32_t imposta_cpu(int x) {
    if (x < 2) x = (x == 0) ? 1 : 12;
    uint32_t nuovo = uint32_t(x);
    // Divides by the old factor, so it must run before that is replaced: 50,000 cycles at factor 1
    // become 600,000 of 1,705,224 at 12. Dividing first keeps a count below the old threshold
    // below the new one.
    g_cycle_accumulator = uint32_t(uint64_t(g_cycle_accumulator / g_amiga_cpu_x) * nuovo);
    g_amiga_cpu_x = nuovo;
    g_vblank_threshold = nuovo * AMIGA_CICLI_QUADRO;
    return g_vblank_threshold;
}

void amiga_cpu_del_gioco(int x) {
    // Even an empty AMIGA_CPU counts as set.
    if (getenv("AMIGA_CPU")) return;
    imposta_cpu(x);
}

void amiga_guardia_scrittura(uint32_t indirizzo, int dimensione, uint32_t valore) {
    const int64_t inizio = indirizzo;
    // 64-bit sums cannot wrap at the top addresses. With $1000 watched, a longword at $FFE
    // overlaps and is reported; one at $FFC ends just short.
    if (s_guardia < 0 || inizio + dimensione <= s_guardia || inizio >= s_guardia + 4) return;
    amiga_diag("[guardia]", "$%06X <- %0*X (%d byte) quadro %llu, ultima chiamata ritorna a $%06X, A7=$%06X\n",
               indirizzo, dimensione * 2, valore, dimensione, (unsigned long long)g_os_quadri,
               s_ultima_chiamata, g_cpu.A[7]);
}

void os_guardia_c(uint32_t indirizzo, const char *scrittore) {
    if (s_guardia < 0 || int64_t(indirizzo) < s_guardia || int64_t(indirizzo) >= s_guardia + 4) return;
    amiga_diag("[guardia]", "$%06X scritto da %s (runner) quadro %llu, task $%06X, ultima chiamata ritorna a $%06X\n",
               indirizzo, scrittore, (unsigned long long)g_os_quadri, os_task, s_ultima_chiamata);
}
