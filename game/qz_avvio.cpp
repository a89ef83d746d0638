#include "game/qz_avvio.h"

#include <cstring>

#include "runtime/formato_hunk.h"
#include "runtime/lettore.h"
#include "runtime/ordine_byte.h"

namespace {

// Where `carica` puts the hunks: host memory indexed by guest address.
struct Disposizione {
    uint8_t *memoria;
    uint32_t limite;
    uint32_t dati[MAX_HUNK];
};

bool copia(void *contesto, uint32_t hunk, const uint8_t *byte, size_t n) {
    Disposizione *d = static_cast<Disposizione *>(contesto);
    memcpy(d->memoria + d->dati[hunk], byte, n);
    return true;
}

bool riloca(void *contesto, uint32_t hunk, uint32_t scarto, uint32_t bersaglio) {
    Disposizione *d = static_cast<Disposizione *>(contesto);
    const uint64_t posizione = uint64_t(d->dati[hunk]) + scarto;
    if (posizione + 4 > d->limite) return false;
    uint8_t *p = d->memoria + posizione;
    scrivi_be32(p, leggi_be32(p) + d->dati[bersaglio]);
    return true;
}

} // namespace

uint32_t carica(const uint8_t *file, size_t dimensione, uint8_t *memoria, uint32_t limite,
                uint32_t base, uint32_t base_chip, uint32_t *primo) {
    Lettore l = lettore_crea(file, dimensione);
    IntestazioneHunk t;
    if (!hunk_intestazione(&l, &t)) return 0;

    // Layout. The cursors are 64-bit so that a size near 4 GB cannot wrap
    // back under the limit. Without a chip base (the libraries) every hunk
    // goes to the one area.
    Disposizione d = {memoria, limite, {}};
    uint64_t veloce = base;
    uint64_t chip = base_chip;
    for (uint32_t i = 0; i < t.n; i++) {
        uint64_t &cursore = base_chip != 0 && t.chip[i] ? chip : veloce;
        if (cursore + 8 + t.byte[i] > limite) return 0;
        d.dati[i] = uint32_t(cursore + 8);
        cursore = (cursore + 8 + t.byte[i] + 7) & ~uint64_t(7);
    }
    if (veloce > limite || chip > limite) return 0;

    for (uint32_t i = 0; i < t.n; i++) {
        scrivi_be32(memoria + d.dati[i] - 8, t.byte[i] + 8);
        scrivi_be32(memoria + d.dati[i] - 4, i + 1 < t.n ? (d.dati[i + 1] - 8) / 4 : 0);
    }

    // BSS sizes are read and let be: the caller hands over zeroed memory.
    // Bytes after the last block that cannot make one are a broken file.
    const DestinoHunk destino = {&d, copia, riloca, false};
    switch (hunk_blocchi(&l, t, destino)) {
    case FineHunk::rotto:
        return 0;
    case FineHunk::finito:
        if (lettore_resto(&l) != 0) return 0;
        break;
    case FineHunk::fermato:
        break;
    }
    *primo = d.dati[0];
    return uint32_t(veloce);
}

#include <cstdio>
#include <cstdlib>

// TODO(start hook): the guest environment, the image check and the game's
// entry come with the game port's start-up; until then the program says so
// and stops, as it does when the game data are missing.
int qz_avvia() {
    fprintf(
        stderr,
        "[errore] Grand Brume AGA: l'avvio del gioco non e' ancora pronto in questa versione.\n");
    fflush(stderr);
    exit(1);
}

// TODO(installer): "--installa" and "--installa-originale" come with the
// installer; until then no option is the game's.
int qz_argomento(const char *, const char *) {
    return 0;
}
