// dos's hunk loader over hostile files, under the sanitizers, on exec's own
// allocator with three small zones filled with a guard pattern. A write
// past a hunk's block into free memory, a block lost on a failed load, or a
// free of the wrong size or of a block never handed out all stop the run.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "os/dos.h"
#include "os/exec.h"
#include "runtime/amiga_memoria.h"

namespace {

// Small zones: bigger declared hunks fail to allocate, which is a path
// worth reaching too, and each input refills them quickly.
constexpr uint32_t DIM_ZONA = 1u << 16;
constexpr uint8_t GUARDIA = 0xA5;

Zona *const zone[] = {&s_chip, &s_fast, &s_alta};

void prepara_zone() {
    zona_init(&s_chip, 0x4000, 0x4000 + DIM_ZONA);
    zona_init(&s_fast, 0x4D0000, 0x4D0000 + DIM_ZONA);
    zona_init(&s_alta, OS_INIZIO_ALTA, OS_INIZIO_ALTA + DIM_ZONA);
    for (const Zona *z : zone)
        memset(g_amiga_mem + z->inizio, GUARDIA, DIM_ZONA);
}

// Every zone is back to one free block covering all of it.
bool zone_intere() {
    for (const Zona *z : zone)
        if (z->n != 1 || z->liberi[0].indirizzo != z->inizio ||
            z->liberi[0].dimensione != z->fine - z->inizio)
            return false;
    return true;
}

// Every free byte from `da` bytes into its zone on still holds the guard
// pattern.
bool liberi_intatti(uint64_t da = 0) {
    static uint8_t modello[DIM_ZONA];
    if (modello[0] != GUARDIA) memset(modello, GUARDIA, sizeof modello);
    for (const Zona *z : zone)
        for (int32_t i = 0; i < z->n; i++) {
            const uint64_t inizio = z->liberi[i].indirizzo;
            const uint64_t fine = inizio + z->liberi[i].dimensione;
            const uint64_t da_qui = inizio > z->inizio + da ? inizio : z->inizio + da;
            if (da_qui < fine && memcmp(g_amiga_mem + da_qui, modello, size_t(fine - da_qui)) != 0)
                return false;
        }
    return true;
}

uint32_t lungo(const uint8_t *dati, size_t i) {
    const uint8_t *p = dati + 4 * i;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The most the header can make the loader allocate: its declared hunks,
// each with its 8 bytes in front, rounded as the allocator rounds. Fresh
// zones hand blocks out from their start, so a refused file wrote nothing
// beyond that many bytes into any zone.
uint64_t dichiarati(const uint8_t *dati, size_t n) {
    const size_t longs = n / 4;
    if (longs < 1 || lungo(dati, 0) != 0x3F3) return 0;
    size_t p = 1;
    while (p < longs && lungo(dati, p) != 0)
        p++;
    p += 2; // the resident list's 0 and the table size
    if (p + 1 >= longs) return 0;
    const uint32_t hunk = lungo(dati, p + 1) - lungo(dati, p) + 1;
    if (hunk == 0 || hunk > 64) return 0;
    uint64_t totale = 0;
    for (size_t i = p + 2, h = 0; i < longs && h < hunk; i++, h++) {
        totale += (uint64_t(lungo(dati, i) & 0x3FFFFFFF) * 4 + 8 + 7) & ~uint64_t(7);
        if ((lungo(dati, i) & 0xC0000000u) == 0xC0000000u) i++; // its attribute long
    }
    return totale;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    static const bool memoria = amiga_memoria_alloca();
    if (!memoria) abort();
    prepara_zone();
    const uint32_t libere = os_disponibile(0);
    const uint32_t seglist = carica_hunk(dati, n);
    if (seglist == 0) {
        // A refused file leaves every block it allocated freed again, and
        // wrote nothing past them.
        if (!zone_intere() || !liberi_intatti(dichiarati(dati, n))) abort();
        return 0;
    }
    // The segment list links exactly the blocks that were allocated, each
    // with its length in front, and nothing was written past them.
    uint64_t occupati = 0;
    size_t blocchi = 0;
    for (uint32_t s = seglist; s != 0; s = m68k_read32(s * 4)) {
        if (++blocchi > 64) abort();
        const uint32_t blocco = s * 4 - 4;
        const uint32_t lunghezza = m68k_read32(blocco);
        if (lunghezza < 8) abort();
        occupati += (uint64_t(lunghezza) + 7) & ~uint64_t(7);
    }
    if (occupati != libere - os_disponibile(0)) abort();
    if (!liberi_intatti()) abort();
    os_dos_libera_segmenti(seglist);
    if (!zone_intere()) abort();
    return 0;
}
