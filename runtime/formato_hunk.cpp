#include "runtime/formato_hunk.h"

namespace {

// One group list of a relocation block: count (0 ends the list), target
// hunk, that many offsets; longs, or words in the short forms.
bool leggi_rilocazioni(Lettore *l, const IntestazioneHunk &t, const DestinoHunk &d,
                       uint32_t corrente, bool corte) {
    auto numero = [&]() -> uint32_t { return corte ? lettore_be16(l) : lettore_be32(l); };
    const uint32_t byte = t.byte[corrente];
    for (;;) {
        const uint32_t conta = numero();
        if (l->errore) return false;
        if (conta == 0) break;
        const uint32_t bersaglio = numero();
        if (l->errore || bersaglio >= t.n) return false;
        for (uint32_t i = 0; i < conta; i++) {
            const uint32_t scarto = numero();
            // A read past the end stops here, not after billions of empty
            // reads of a count the file cannot hold.
            if (l->errore || byte < 4 || scarto > byte - 4) return false;
            if (d.riloca && !d.riloca(d.contesto, corrente, scarto, bersaglio)) return false;
        }
    }
    // The short forms are padded to a whole long at their end. Every block
    // before is whole longs, so the position tells.
    if (corte && l->posizione % 4 != 0 && !lettore_salta(l, 2)) return false;
    return true;
}

} // namespace

bool hunk_intestazione(Lettore *l, IntestazioneHunk *t) {
    if (lettore_be32(l) != HUNK_HEADER) return false;
    // Resident library names: longs up to the first 0.
    while (lettore_be32(l) != 0)
        if (l->errore) return false;
    lettore_be32(l); // table size, not used
    const uint32_t primo = lettore_be32(l);
    const uint32_t ultimo = lettore_be32(l);
    // Counted unsigned: a last hunk before the first wraps far above the
    // limit, and no hunks at all gives nothing to load.
    t->n = ultimo - primo + 1;
    if (l->errore || t->n == 0 || t->n > MAX_HUNK) return false;
    for (uint32_t i = 0; i < t->n; i++) {
        const uint32_t lungo = lettore_be32(l);
        const uint32_t flag = lungo & MASCHERA_FLAG_HUNK;
        t->byte[i] = (lungo & MASCHERA_TIPO) * 4;
        t->chip[i] = flag == HUNKF_CHIP;
        // Both bits: the memory flags follow in a long of their own.
        if (flag == MASCHERA_FLAG_HUNK) t->chip[i] = (lettore_be32(l) & ATTRIBUTO_CHIP) != 0;
    }
    return !l->errore;
}

FineHunk hunk_blocchi(Lettore *l, const IntestazioneHunk &t, const DestinoHunk &d) {
    int64_t corrente = -1;
    // The current hunk's HUNK_END has been read.
    bool chiuso = false;
    while (lettore_resto(l) >= 4) {
        const uint32_t tipo = lettore_be32(l) & MASCHERA_TIPO;
        switch (tipo) {
        case HUNK_CODE:
        case HUNK_DATA:
        case HUNK_BSS: {
            if (++corrente >= int64_t(t.n)) return FineHunk::rotto;
            chiuso = false;
            const uint32_t hunk = uint32_t(corrente);
            const uint32_t longs = lettore_be32(l) & MASCHERA_TIPO;
            if (l->errore) return FineHunk::rotto;
            const bool entro = uint64_t(longs) * 4 <= t.byte[hunk];
            if (tipo == HUNK_BSS) {
                // Nothing to copy: the loaders hand out cleared memory.
                if (!entro && d.bss_entro_hunk) return FineHunk::rotto;
                break;
            }
            if (!entro) return FineHunk::rotto;
            const uint8_t *byte = lettore_prendi(l, size_t(longs) * 4);
            if (!byte) return FineHunk::rotto;
            if (d.copia && !d.copia(d.contesto, hunk, byte, size_t(longs) * 4))
                return FineHunk::rotto;
            break;
        }
        case HUNK_RELOC32:
        case HUNK_RELOC32SHORT:
        case HUNK_RELOC32SHORT_VECCHIO:
            if (corrente < 0 ||
                !leggi_rilocazioni(l, t, d, uint32_t(corrente), tipo != HUNK_RELOC32))
                return FineHunk::rotto;
            break;
        case HUNK_SYMBOL:
            for (;;) {
                const uint32_t longs = lettore_be32(l);
                if (l->errore) return FineHunk::rotto;
                if (longs == 0) break;
                if (!lettore_salta(l, (size_t(longs) + 1) * 4)) return FineHunk::rotto;
            }
            break;
        case HUNK_NAME:
        case HUNK_DEBUG: {
            const uint32_t longs = lettore_be32(l);
            if (l->errore || !lettore_salta(l, size_t(longs) * 4)) return FineHunk::rotto;
            break;
        }
        case HUNK_END:
            chiuso = true;
            break;
        case HUNK_OVERLAY:
        case HUNK_BREAK:
            // What follows is the overlay's table and hunks, which nobody
            // here loads; the root program is whole.
            if (corrente == int64_t(t.n) - 1 && chiuso) return FineHunk::fermato;
            return FineHunk::rotto;
        default:
            // External references, unit and library blocks, the 16- and
            // 8-bit relocations: a program with these would run broken.
            return FineHunk::rotto;
        }
    }
    return FineHunk::finito;
}

bool hunk_valido(const uint8_t *dati, size_t lunghezza) {
    Lettore l = lettore_crea(dati, lunghezza);
    IntestazioneHunk t;
    if (!hunk_intestazione(&l, &t)) return false;
    switch (hunk_blocchi(&l, t, DestinoHunk{})) {
    case FineHunk::fermato:
        return true;
    case FineHunk::finito:
        return lettore_resto(&l) == 0;
    case FineHunk::rotto:
        break;
    }
    return false;
}
