#include "game/qz_avvio.h"

#include "runtime/formato_hunk.h"
#include "runtime/lettore.h"
#include "runtime/ordine_byte.h"

uint32_t carica(const uint8_t *file, size_t dimensione, uint8_t *memoria, uint32_t limite,
                uint32_t base, uint32_t base_chip, uint32_t *primo) {
    Lettore l = lettore_crea(file, dimensione);
    if (lettore_be32(&l) != HUNK_HEADER || l.errore) return 0;

    // Resident library names: none in these files, but step over them up
    // to the terminating zero longword.
    while (lettore_be32(&l) != 0 && !l.errore) {
    }
    lettore_be32(&l); // table size
    uint32_t primo_hunk = lettore_be32(&l);
    uint32_t ultimo_hunk = lettore_be32(&l);
    if (l.errore || ultimo_hunk < primo_hunk || ultimo_hunk - primo_hunk >= MAX_HUNK) return 0;
    uint32_t n = ultimo_hunk - primo_hunk + 1;

    // Layout. The cursors are 64-bit so that a size near 4 GB cannot wrap
    // back under the limit.
    uint32_t dati[MAX_HUNK];
    uint32_t dimensioni[MAX_HUNK];
    uint64_t veloce = base;
    uint64_t chip = base_chip;
    for (uint32_t i = 0; i < n; i++) {
        uint32_t lungo = lettore_be32(&l);
        uint64_t byte = uint64_t(lungo & MASCHERA_TIPO) * 4;
        bool in_chip = base_chip != 0 && (lungo & 0xC0000000u) == HUNKF_CHIP;
        uint64_t &cursore = in_chip ? chip : veloce;
        if (cursore + 8 + byte > limite) return 0;
        dati[i] = uint32_t(cursore + 8);
        dimensioni[i] = uint32_t(byte);
        cursore = (cursore + 8 + byte + 7) & ~uint64_t(7);
    }
    if (l.errore || veloce > limite || chip > limite) return 0;

    for (uint32_t i = 0; i < n; i++) {
        scrivi_be32(memoria + dati[i] - 8, dimensioni[i] + 8);
        scrivi_be32(memoria + dati[i] - 4, i + 1 < n ? (dati[i + 1] - 8) / 4 : 0);
    }

    int corrente = -1;
    while (lettore_resto(&l) > 0) {
        uint32_t tipo = lettore_be32(&l) & MASCHERA_TIPO;
        if (l.errore) break;
        switch (tipo) {
        case HUNK_CODE:
        case HUNK_DATA: {
            if (uint32_t(++corrente) >= n) return 0;
            uint32_t lunghi = lettore_be32(&l);
            uint64_t byte = uint64_t(lunghi) * 4;
            if (l.errore || byte > lettore_resto(&l) || byte > dimensioni[corrente]) return 0;
            lettore_copia(&l, memoria + dati[corrente], size_t(byte));
            break;
        }
        case HUNK_BSS:
            if (uint32_t(++corrente) >= n) return 0;
            lettore_be32(&l);
            break;
        case HUNK_RELOC32:
            for (;;) {
                uint32_t conta = lettore_be32(&l);
                if (conta == 0 || l.errore) break;
                uint32_t bersaglio = lettore_be32(&l);
                if (l.errore) break;
                if (bersaglio >= n || corrente < 0) return 0;
                for (uint32_t k = 0; k < conta && !l.errore; k++) {
                    uint32_t scarto = lettore_be32(&l);
                    if (l.errore) break;
                    uint64_t posizione = uint64_t(dati[corrente]) + scarto;
                    if (posizione + 4 > limite) return 0;
                    uint8_t *p = memoria + posizione;
                    scrivi_be32(p, leggi_be32(p) + dati[bersaglio]);
                }
            }
            break;
        case HUNK_SYMBOL:
            for (;;) {
                uint32_t lunghi = lettore_be32(&l);
                if (lunghi == 0 || l.errore) break;
                lettore_salta(&l, size_t(lunghi) * 4 + 4);
            }
            break;
        case HUNK_DEBUG:
            lettore_salta(&l, size_t(lettore_be32(&l)) * 4);
            break;
        case HUNK_END:
            break;
        default:
            return 0;
        }
    }
    if (l.errore) return 0;
    *primo = dati[0];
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
