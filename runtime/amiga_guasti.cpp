#include "runtime/amiga_guasti.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os/exec.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_cartella.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_guardiano.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/debug/amiga_debug.h"

namespace {

// Paths of the emergency files are built in buffers of this size.
constexpr size_t PERCORSO_MAX = 1100;
// Longs of the guest stack shown by the dispatch-miss dump.
constexpr int LUNGHE_PILA = 12;
// The memory image is written in blocks; blocks that are all zero are
// skipped over, so the file reads the same but the untouched bulk of the
// 256 MB takes no room on the disk.
constexpr size_t BLOCCO_MEMORIA = 64 * 1024;

constexpr int USCITA_DISPATCH_MISS = 2;
constexpr int USCITA_CPU = 3;

// Builds folder + name; false when it does not fit, so that a cut path
// never names some other file.
bool componi(char *percorso, const char *cartella, const char *nome) {
    int n = snprintf(percorso, PERCORSO_MAX, "%s%s", cartella, nome);
    return n >= 0 && size_t(n) < PERCORSO_MAX;
}

bool blocco_vuoto(const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

// The guest memory as it is, byte 0 = guest address 0. False when the
// file could not be made or was written only in part.
bool salva_memoria(const char *percorso) {
    FILE *f = lp_fopen(percorso, "wb");
    if (!f) return false;
    const uint8_t *mem = g_amiga_mem;
    const size_t totale = mem ? g_amiga_mem_size : 0;
    bool ok = true;
    for (size_t a = 0; a < totale && ok; a += BLOCCO_MEMORIA) {
        size_t n = totale - a < BLOCCO_MEMORIA ? totale - a : BLOCCO_MEMORIA;
        if (blocco_vuoto(mem + a, n))
            ok = fseek(f, long(a + n), SEEK_SET) == 0;
        else
            ok = (fseek(f, long(a), SEEK_SET) == 0) && fwrite(mem + a, 1, n, f) == n;
    }
    // A trailing hole is only a position until the size is set.
    if (fflush(f) != 0) ok = false;
    if (ok && ftruncate(fileno(f), off_t(totale)) != 0) ok = false;
    if (fclose(f) != 0) ok = false;
    if (!ok) amiga_diag("[errore]", "errore_memoria.bin scritto solo in parte\n");
    return ok;
}

} // namespace

void salva_emergenza(const char *testo) {
    // The program ends after this: the save is not timed.
    amiga_guardiano_pausa(1);
    const char *cartella = amiga_cartella_eseguibile();
    // A file that cannot be written (a read-only folder, a full disk, a
    // folder path too long for the buffer) is named as such at the end,
    // with its path (cut to the buffer when the length was the trouble).
    char quadro[PERCORSO_MAX], memoria[PERCORSO_MAX];
    const bool quadro_ok = componi(quadro, cartella, "errore_quadro.bmp") && salva_bmp(quadro);
    const bool memoria_ok =
        componi(memoria, cartella, "errore_memoria.bin") && salva_memoria(memoria);

    amiga_diag("[errore]", "%s al quadro %llu, task $%06X\n", testo,
               (unsigned long long)g_os_quadri, os_task);
    amiga_esame("[errore] %s, task $%06X, A7=$%06X (errore_quadro.bmp, errore_memoria.bin)", testo,
                os_task, g_cpu.A[7]);
    for (int i = 0; i < 8; ++i)
        amiga_diag(nullptr, "  D%d=%08X A%d=%08X\n", i, g_cpu.D[i], i, g_cpu.A[i]);
    if (quadro_ok && memoria_ok)
        amiga_diag(nullptr, "  salvati errore_quadro.bmp ed errore_memoria.bin\n");
    if (!quadro_ok) amiga_diag(nullptr, "  non riesco a scrivere %s\n", quadro);
    if (!memoria_ok) amiga_diag(nullptr, "  non riesco a scrivere %s\n", memoria);
    fflush(stderr);
}

void genesis_log_dispatch_miss(uint32_t indirizzo) {
    // Code addresses are cut to the 24 bits of the 68000 bus, except in
    // the high RAM zone, where loaded segments live.
    if (indirizzo - 0x8000000u >= 0x8000000u) indirizzo &= 0xFFFFFFu;
    const unsigned long long quadro = g_os_quadri;

    // Replaced, never appended: it names the entry point of this run.
    if (FILE *f = lp_fopen("dispatch_misses.toml", "w")) {
        fprintf(f, "# salto a codice non tradotto (quadro %llu)\n[functions]\nextra = [0x%06X]\n",
                quadro, indirizzo);
        fclose(f);
    }

    const GuestRegisters &r = g_cpu;
    amiga_diag("[DISPATCH MISS]", "$%06X al quadro %llu (A7=$%06X): vedi dispatch_misses.toml\n",
               indirizzo, quadro, r.A[7]);
    amiga_diag("[DISPATCH MISS]",
               "D0-D3 %08X %08X %08X %08X  A0-A6 %08X %08X %08X %08X %08X %08X %08X\n", r.D[0],
               r.D[1], r.D[2], r.D[3], r.A[0], r.A[1], r.A[2], r.A[3], r.A[4], r.A[5], r.A[6]);
    amiga_diag("[DISPATCH MISS]", "pila:");
    for (int i = 0; i < LUNGHE_PILA; ++i)
        amiga_diag(nullptr, " %08X", m68k_read32(r.A[7] + 4 * i));
    amiga_diag(nullptr, "\n");
    amiga_esame("[DISPATCH MISS] $%06X: A5=$%08X A6=$%08X, ritorno $%08X", indirizzo, r.A[5],
                r.A[6], m68k_read32(r.A[7]));

    salva_emergenza("salto a codice non tradotto");
    exit(USCITA_DISPATCH_MISS);
}

void m68k_trap_vector(int vettore) {
    amiga_diag("[cpu]", "trap, vettore %u, al quadro %llu\n", unsigned(vettore) & 0xFF,
               (unsigned long long)g_os_quadri);
    salva_emergenza("trap");
    exit(USCITA_CPU);
}

void m68k_illegal_trap(uint32_t indirizzo, uint32_t opcode) {
    amiga_diag("[cpu]", "istruzione illegale $%04X a $%06X\n", opcode & 0xFFFF, indirizzo);
    salva_emergenza("istruzione illegale");
    exit(USCITA_CPU);
}

void m68k_errore_indirizzo(uint32_t indirizzo) {
    amiga_diag("[cpu]", "errore di indirizzo: istruzione a $%06X, indirizzo dispari\n", indirizzo);
    salva_emergenza("errore di indirizzo");
    exit(USCITA_CPU);
}

void hybrid_call_interpret(uint32_t indirizzo) {
    genesis_log_dispatch_miss(indirizzo);
}

void genesis_stop_until_interrupt() {
    if (os_quadro) os_quadro();
}

void genesis_reset_devices() {}

uint32_t m68k_movec_read(int) {
    return 0;
}

void m68k_movec_write(int, uint32_t) {}
