// LoadSeg's hunk loader: one guest block per hunk, laid out as AmigaDOS
// lays out a segment list (+0 block length, +4 BPTR of the next segment,
// +8 contents).
//
// Every file is hostile. Beyond what AmigaDOS checks, a block that runs
// past the end of the file, copies more longs than its hunk holds,
// relocates outside its hunk, names a hunk past the count, or comes before
// the first hunk fails the whole load, and the blocks already allocated are
// freed again. So does a block type this loader does not know: a program
// loaded without its external references or odd relocations would only
// crash later. An overlay table after the root hunks ends the reading: the
// root is the program.
#include <cstdlib>

#include "os/dos.h"
#include "os/exec.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_memoria.h"
#include "runtime/formato_hunk.h"
#include "runtime/lettore.h"

namespace {

// Guest address of each hunk's block, 0 while unallocated.
struct Blocchi {
    uint32_t blocco[MAX_HUNK];
};

void libera_tutti(const Blocchi &b, const IntestazioneHunk &t) {
    for (uint32_t i = 0; i < t.n; i++)
        if (b.blocco[i]) os_libera(b.blocco[i], t.byte[i] + 8);
}

bool copia(void *contesto, uint32_t hunk, const uint8_t *byte, size_t n) {
    const uint32_t destinazione = static_cast<Blocchi *>(contesto)->blocco[hunk] + 8;
    for (size_t i = 0; i < n; i++)
        m68k_write8(destinazione + uint32_t(i), byte[i]);
    return true;
}

bool riloca(void *contesto, uint32_t hunk, uint32_t scarto, uint32_t bersaglio) {
    const Blocchi *b = static_cast<Blocchi *>(contesto);
    const uint32_t a = b->blocco[hunk] + 8 + scarto;
    m68k_write32(a, m68k_read32(a) + b->blocco[bersaglio] + 8);
    return true;
}

} // namespace

uint32_t carica_hunk(const uint8_t *dati, size_t lunghezza, int32_t *errore) {
    int32_t non_serve;
    if (!errore) errore = &non_serve;
    *errore = ERROR_FILE_NOT_OBJECT;
    if (!dati || lunghezza < 24) return 0;
    Lettore l = lettore_crea(dati, lunghezza);
    IntestazioneHunk t;
    if (!hunk_intestazione(&l, &t)) return 0;
    Blocchi b = {};
    for (uint32_t i = 0; i < t.n; i++) {
        const int32_t memoria = MEMF_PUBLIC | MEMF_CLEAR | (t.chip[i] ? MEMF_CHIP : 0);
        const uint64_t byte = uint64_t(t.byte[i]) + 8;
        b.blocco[i] = byte > 0xFFFFFFFFu ? 0 : os_alloca(uint32_t(byte), memoria);
        if (b.blocco[i] == 0) {
            libera_tutti(b, t);
            *errore = ERROR_OBJECT_NOT_FOUND;
            return 0;
        }
        m68k_write32(b.blocco[i], uint32_t(byte));
    }
    for (uint32_t i = 0; i < t.n; i++)
        m68k_write32(b.blocco[i] + 4, i + 1 < t.n ? (b.blocco[i + 1] + 4) / 4 : 0);
    // A tail shorter than a block type after the last block is let be.
    const DestinoHunk destino = {&b, copia, riloca, true};
    if (hunk_blocchi(&l, t, destino) == FineHunk::rotto) {
        libera_tutti(b, t);
        return 0;
    }
    *errore = 0;
    return (b.blocco[0] + 4) / 4;
}

uint32_t os_dos_carica_segmenti(const char *amiga, int32_t *errore) {
    int32_t non_serve;
    if (!errore) errore = &non_serve;
    *errore = ERROR_OBJECT_NOT_FOUND;
    char host[DIM_USCITA_PERCORSO];
    if (!percorso_host(amiga, host, sizeof host)) return 0;
    FILE *f = lp_fopen(host, "rb");
    if (!f) return 0;
    uint8_t *dati = nullptr;
    size_t n = 0, capacita = 0;
    bool errore_lettura = false;
    for (;;) {
        if (n == capacita) {
            capacita = capacita ? capacita * 2 : 65536;
            uint8_t *piu = static_cast<uint8_t *>(realloc(dati, capacita));
            if (!piu) {
                errore_lettura = true;
                break;
            }
            dati = piu;
        }
        const size_t letti = fread(dati + n, 1, capacita - n, f);
        n += letti;
        if (letti == 0) break;
    }
    errore_lettura = errore_lettura || ferror(f) != 0;
    fclose(f);
    const uint32_t seglist = errore_lettura ? 0 : carica_hunk(dati, n, errore);
    free(dati);
    return seglist;
}

void os_dos_libera_segmenti(uint32_t seglist) {
    // A list that loops back on itself is walked at most once per hunk the
    // loader can make; a guest may hand us anything.
    for (uint32_t passi = 0; seglist != 0 && passi < MAX_HUNK; passi++) {
        const uint32_t collegamento = seglist * 4;
        const uint32_t prossimo = m68k_read32(collegamento);
        const uint32_t blocco = collegamento - 4;
        os_libera(blocco, m68k_read32(blocco));
        seglist = prossimo;
    }
}
