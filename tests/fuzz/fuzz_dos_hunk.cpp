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

// Every free byte still holds the guard pattern.
bool liberi_intatti() {
    for (const Zona *z : zone)
        for (int32_t i = 0; i < z->n; i++)
            for (uint32_t a = 0; a < z->liberi[i].dimensione; a++)
                if (g_amiga_mem[z->liberi[i].indirizzo + a] != GUARDIA) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    static const bool memoria = amiga_memoria_alloca();
    if (!memoria) abort();
    prepara_zone();
    const uint32_t libere = os_disponibile(0);
    const uint32_t seglist = carica_hunk(dati, n);
    if (seglist == 0) {
        // A refused file leaves every block it allocated freed again.
        if (!zone_intere()) abort();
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
