// LoadSeg's hunk loader: one guest block per hunk, laid out as AmigaDOS
// lays out a segment list (+0 block length, +4 BPTR of the next segment,
// +8 contents).
//
// Every file is hostile. Beyond what AmigaDOS checks, a block that runs
// past the end of the file, copies more longs than its hunk holds,
// relocates outside its hunk, names a hunk past the count, or comes before
// the first hunk fails the whole load, and the blocks already allocated are
// freed again. An unknown block type ends the reading, keeping what was
// loaded, as AmigaDOS's loader of the original did.
#include <cstdlib>

#include "os/dos.h"
#include "os/exec.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_memoria.h"
#include "runtime/formato_hunk.h"
#include "runtime/lettore.h"

namespace {

struct Hunk {
    uint32_t blocco; // guest address of the block, 0 while unallocated
    uint32_t byte;   // contents size in bytes
};

void libera_tutti(const Hunk *hunk, uint32_t n) {
    for (uint32_t i = 0; i < n; i++)
        if (hunk[i].blocco) os_libera(hunk[i].blocco, hunk[i].byte + 8);
}

// Reads the blocks after the header into the allocated hunks; false on a
// malformed file.
bool leggi_blocchi(Lettore *l, const Hunk *hunk, uint32_t n) {
    int64_t corrente = -1;
    while (lettore_resto(l) >= 4) {
        const uint32_t tipo = lettore_be32(l) & MASCHERA_TIPO;
        switch (tipo) {
        case HUNK_CODE:
        case HUNK_DATA:
        case HUNK_BSS: {
            if (++corrente >= int64_t(n)) return false;
            const Hunk &h = hunk[corrente];
            const uint32_t longs = lettore_be32(l) & MASCHERA_TIPO;
            if (l->errore || uint64_t(longs) * 4 > h.byte) return false;
            if (tipo == HUNK_BSS) break;
            const uint8_t *dati = lettore_prendi(l, size_t(longs) * 4);
            if (!dati) return false;
            const uint32_t destinazione = h.blocco + 8;
            for (uint32_t i = 0; i < longs * 4; i++)
                m68k_write8(destinazione + i, dati[i]);
            break;
        }
        case HUNK_RELOC32: {
            if (corrente < 0) return false;
            const Hunk &h = hunk[corrente];
            for (;;) {
                const uint32_t conta = lettore_be32(l);
                if (l->errore) return false;
                if (conta == 0) break;
                const uint32_t bersaglio = lettore_be32(l);
                if (l->errore || bersaglio >= n) return false;
                if (uint64_t(conta) * 4 > lettore_resto(l)) return false;
                const uint32_t aggiunta = hunk[bersaglio].blocco + 8;
                for (uint32_t i = 0; i < conta; i++) {
                    const uint32_t scarto = lettore_be32(l);
                    if (h.byte < 4 || scarto > h.byte - 4) return false;
                    const uint32_t a = h.blocco + 8 + scarto;
                    m68k_write32(a, m68k_read32(a) + aggiunta);
                }
            }
            break;
        }
        case HUNK_SYMBOL:
            for (;;) {
                const uint32_t longs = lettore_be32(l);
                if (l->errore) return false;
                if (longs == 0) break;
                if (!lettore_salta(l, (size_t(longs) + 1) * 4)) return false;
            }
            break;
        case HUNK_DEBUG: {
            const uint32_t longs = lettore_be32(l);
            if (l->errore || !lettore_salta(l, size_t(longs) * 4)) return false;
            break;
        }
        case HUNK_END:
            break;
        default:
            return true;
        }
    }
    return true;
}

} // namespace

uint32_t carica_hunk(const uint8_t *dati, size_t lunghezza) {
    if (!dati || lunghezza < 24) return 0;
    Lettore l = lettore_crea(dati, lunghezza);
    if (lettore_be32(&l) != HUNK_HEADER) return 0;
    // Resident library names: longs up to the first 0.
    while (lettore_be32(&l) != 0)
        if (l.errore) return 0;
    lettore_be32(&l); // table size, not used
    const uint32_t primo = lettore_be32(&l);
    const uint32_t ultimo = lettore_be32(&l);
    const uint32_t n = ultimo - primo + 1;
    // No hunks at all gives no segment to return: refused like a bad file.
    if (l.errore || n == 0 || n > MAX_HUNK) return 0;
    Hunk hunk[MAX_HUNK] = {};
    uint32_t flag[MAX_HUNK];
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t lungo = lettore_be32(&l);
        hunk[i].byte = (lungo & MASCHERA_TIPO) * 4;
        flag[i] = lungo & MASCHERA_FLAG_HUNK;
    }
    if (l.errore) return 0;
    for (uint32_t i = 0; i < n; i++) {
        const int32_t memoria = MEMF_PUBLIC | MEMF_CLEAR | (flag[i] == HUNKF_CHIP ? MEMF_CHIP : 0);
        const uint64_t byte = uint64_t(hunk[i].byte) + 8;
        hunk[i].blocco = byte > 0xFFFFFFFFu ? 0 : os_alloca(uint32_t(byte), memoria);
        if (hunk[i].blocco == 0) {
            libera_tutti(hunk, n);
            return 0;
        }
        m68k_write32(hunk[i].blocco, uint32_t(byte));
    }
    for (uint32_t i = 0; i < n; i++)
        m68k_write32(hunk[i].blocco + 4, i + 1 < n ? (hunk[i + 1].blocco + 4) / 4 : 0);
    if (!leggi_blocchi(&l, hunk, n)) {
        libera_tutti(hunk, n);
        return 0;
    }
    return (hunk[0].blocco + 4) / 4;
}

uint32_t os_dos_carica_segmenti(const char *amiga) {
    char host[DIM_USCITA_PERCORSO];
    if (!percorso_host(amiga, host, sizeof host)) return 0;
    FILE *f = lp_fopen(host, "rb");
    if (!f) return 0;
    uint8_t *dati = nullptr;
    size_t n = 0, capacita = 0;
    bool errore = false;
    for (;;) {
        if (n == capacita) {
            capacita = capacita ? capacita * 2 : 65536;
            uint8_t *piu = static_cast<uint8_t *>(realloc(dati, capacita));
            if (!piu) {
                errore = true;
                break;
            }
            dati = piu;
        }
        const size_t letti = fread(dati + n, 1, capacita - n, f);
        n += letti;
        if (letti == 0) break;
    }
    errore = errore || ferror(f) != 0;
    fclose(f);
    const uint32_t seglist = errore ? 0 : carica_hunk(dati, n);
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
