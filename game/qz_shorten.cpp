// Shorten decoding: Rice-coded residuals of fixed or quantised-LPC
// predictors, one block per channel, interleaved on output.
//
// Every byte of the stream comes through the bounded reader; the bit
// reader above it only keeps up to 64 bits in hand. Sample arithmetic
// wraps as the 32-bit integers of the original coder do, so a hostile
// stream gives wrong samples, never undefined behaviour.
#include "game/qz_shorten.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "runtime/lettore.h"

namespace {

// Function codes of the stream.
constexpr uint32_t FN_DIFF0 = 0;
constexpr uint32_t FN_DIFF1 = 1;
constexpr uint32_t FN_DIFF2 = 2;
constexpr uint32_t FN_DIFF3 = 3;
constexpr uint32_t FN_QUIT = 4;
constexpr uint32_t FN_BLOCKSIZE = 5;
constexpr uint32_t FN_BITSHIFT = 6;
constexpr uint32_t FN_QLPC = 7;
constexpr uint32_t FN_ZERO = 8;
constexpr uint32_t FN_VERBATIM = 9;

constexpr int MAX_CANALI = 8;
constexpr uint32_t MAX_BLOCCO = 65535;
constexpr uint32_t MAX_LPC = 32;
constexpr uint32_t MAX_MEDIE = 32;
constexpr uint32_t MAX_SPOSTAMENTO = 31;
// Longest run of 0 bits before the 1 that ends a Rice code's high part.
constexpr uint32_t MAX_ZERI = 16777216;
// A version-0 stream has no block size field: its blocks are this long.
constexpr uint32_t BLOCCO_V0 = 256;
constexpr int LPC_SPOSTA = 5;
constexpr size_t USCITA_INIZIALE = 65536;

// Most significant bit first. `cache` holds `n` unread bits at its top,
// zeros below them; every byte enters through the bounded reader.
struct Bit {
    Lettore l;
    uint64_t cache;
    int n;
    bool errore;
};

inline void bit_riempi(Bit *b) {
    while (b->n <= 56 && !lettore_fine(&b->l)) {
        b->cache |= uint64_t(lettore_u8(&b->l)) << (56 - b->n);
        b->n += 8;
    }
}

// k bits (0..32) as an unsigned number; past the end sets the error.
inline uint32_t bit_leggi(Bit *b, int k) {
    if (k == 0) return 0;
    if (b->n < k) {
        bit_riempi(b);
        if (b->n < k) {
            b->errore = true;
            b->n = 0;
            b->cache = 0;
            return 0;
        }
    }
    uint32_t v = uint32_t(b->cache >> (64 - k));
    b->cache <<= k;
    b->n -= k;
    return v;
}

// Unsigned Rice value with k low bits (k 0..32): a run of 0 bits ended by
// a 1 is the high part, then k bits. The value wraps to 32 bits.
inline uint32_t rice(Bit *b, int k) {
    // Nearly every code fits in the bits in hand: take it in one go.
    if (b->n >= 40) {
        int zeri = std::countl_zero(b->cache);
        if (zeri + 1 + k <= b->n) {
            uint64_t c = b->cache << zeri << 1;
            uint32_t basso = k ? uint32_t(c >> (64 - k)) : 0;
            b->cache = c << k;
            b->n -= zeri + 1 + k;
            return uint32_t((uint64_t(zeri) << k) | basso);
        }
    } else {
        bit_riempi(b);
    }
    uint32_t alto = 0;
    for (;;) {
        if (b->n == 0) {
            bit_riempi(b);
            if (b->n == 0) {
                b->errore = true;
                return 0;
            }
        }
        int zeri = std::countl_zero(b->cache);
        if (zeri < b->n) {
            alto += uint32_t(zeri);
            b->cache <<= zeri;
            b->cache <<= 1;
            b->n -= zeri + 1;
            break;
        }
        alto += uint32_t(b->n);
        b->cache = 0;
        b->n = 0;
        if (alto > MAX_ZERI) {
            b->errore = true;
            return 0;
        }
    }
    if (alto > MAX_ZERI) {
        b->errore = true;
        return 0;
    }
    uint32_t basso = bit_leggi(b, k);
    return uint32_t((uint64_t(alto) << k) | basso);
}

// Signed value: Rice with k1 = k + 1 low bits, the lowest bit the sign.
inline int32_t rice_segno(Bit *b, int k1) {
    uint32_t u = rice(b, k1);
    return int32_t((u >> 1) ^ (0u - (u & 1)));
}

// Long form (versions 1 to 3): a Rice value with 2 bits gives the bit
// count of the value that follows. A count past 32 cannot be a field of
// a 32-bit coder: the stream is damaged.
uint32_t rice_lungo(Bit *b) {
    uint32_t k = rice(b, 2);
    if (k > 32) {
        b->errore = true;
        return 0;
    }
    return rice(b, int(k));
}

struct Decodifica {
    Bit bit;
    int versione;
    uint32_t tipo;
    int canali;
    uint32_t blocco;
    uint32_t max_lpc;
    uint32_t medie;
    uint32_t nwrap;
    int32_t scarto_media;
    uint32_t spostamento;
    // Per channel: nwrap samples of history, then room for the largest
    // block size seen so far (`posti`), grown when BLOCKSIZE asks for more.
    int32_t *campioni[MAX_CANALI];
    uint32_t posti;
    // Per channel: the means of the last max(1, medie) blocks, oldest first.
    int32_t *medie_canale[MAX_CANALI];
    uint8_t *uscita;
    size_t n_uscita;
    size_t capienza;
    size_t massimo;
};

// A header field: fixed Rice width in version 0, long form after it.
uint32_t campo(Decodifica *d, int k) { return d->versione == 0 ? rice(&d->bit, k) : rice_lungo(&d->bit); }

bool uscita_spazio(Decodifica *d, size_t n) {
    if (n > d->massimo - d->n_uscita) return false;
    size_t serve = d->n_uscita + n;
    if (serve <= d->capienza) return true;
    size_t nuova = d->capienza;
    while (nuova < serve) nuova = nuova > d->massimo / 2 ? d->massimo : nuova * 2;
    uint8_t *p = static_cast<uint8_t *>(realloc(d->uscita, nuova));
    if (!p) return false;
    d->uscita = p;
    d->capienza = nuova;
    return true;
}

// Room for blocks of n samples in every channel; new room reads as zeros.
bool spazio_campioni(Decodifica *d, uint32_t n) {
    if (n <= d->posti) return true;
    for (int c = 0; c < d->canali; ++c) {
        void *p = realloc(d->campioni[c], (d->nwrap + size_t(n)) * sizeof(int32_t));
        if (!p) return false;
        d->campioni[c] = static_cast<int32_t *>(p);
        memset(d->campioni[c] + d->nwrap + d->posti, 0, (n - d->posti) * sizeof(int32_t));
    }
    d->posti = n;
    return true;
}

// floor(log2(v)) for v >= 1.
int log2_intero(uint32_t v) { return 31 - std::countl_zero(v); }

int32_t offset_blocco(const Decodifica *d, int c) {
    const int32_t *m = d->medie_canale[c];
    if (d->medie == 0) return m[0];
    // The sum of the means is 32-bit, as in the original coder.
    uint32_t somma = d->versione >= 2 ? d->medie / 2 : 0;
    for (uint32_t i = 0; i < d->medie; ++i) somma += uint32_t(m[i]);
    int32_t v = int32_t(somma) / int32_t(d->medie);
    if (d->versione >= 2 && d->spostamento != 0) v = (v >> (d->spostamento - 1)) >> 1;
    return v;
}

void aggiorna_media(Decodifica *d, int c) {
    const int32_t *x = d->campioni[c] + d->nwrap;
    int64_t somma = d->versione >= 2 ? d->blocco / 2 : 0;
    for (uint32_t i = 0; i < d->blocco; ++i) somma += x[i];
    int32_t media = int32_t(somma / int64_t(d->blocco));
    if (d->versione >= 2) media = int32_t(uint32_t(media) << d->spostamento);
    int32_t *m = d->medie_canale[c];
    memmove(m, m + 1, (d->medie - 1) * sizeof *m);
    m[d->medie - 1] = media;
}

bool blocco_canale(Decodifica *d, uint32_t codice, int c) {
    Bit *b = &d->bit;
    int k1 = 0;
    if (codice != FN_ZERO) {
        // Bits of the residuals' Rice codes, signed (one more for the
        // sign); version 0 stored one more than the others.
        uint32_t energia = rice(b, 3);
        k1 = int(d->versione == 0 ? energia : energia + 1);
        if (energia > 32 || k1 > 32) return false;
    }
    int32_t offset = offset_blocco(d, c);
    int32_t *x = d->campioni[c] + d->nwrap;
    const uint32_t n = d->blocco;
    switch (codice) {
    case FN_ZERO:
        memset(x, 0, n * sizeof *x);
        break;
    case FN_DIFF0:
        for (uint32_t i = 0; i < n; ++i) x[i] = int32_t(uint32_t(rice_segno(b, k1)) + uint32_t(offset));
        break;
    case FN_DIFF1:
        for (uint32_t i = 0; i < n; ++i) x[i] = int32_t(uint32_t(rice_segno(b, k1)) + uint32_t(x[int(i) - 1]));
        break;
    case FN_DIFF2:
        for (uint32_t i = 0; i < n; ++i) {
            int j = int(i);
            uint32_t p = 2 * uint32_t(x[j - 1]) - uint32_t(x[j - 2]);
            x[i] = int32_t(uint32_t(rice_segno(b, k1)) + p);
        }
        break;
    case FN_DIFF3:
        for (uint32_t i = 0; i < n; ++i) {
            int j = int(i);
            uint32_t p = 3 * uint32_t(x[j - 1]) - 3 * uint32_t(x[j - 2]) + uint32_t(x[j - 3]);
            x[i] = int32_t(uint32_t(rice_segno(b, k1)) + p);
        }
        break;
    case FN_QLPC: {
        uint32_t ordine = rice(b, 2);
        if (b->errore || ordine > d->max_lpc) return false;
        int32_t coeff[MAX_LPC];
        for (uint32_t j = 0; j < ordine; ++j) coeff[j] = rice_segno(b, 5 + 1);
        // The predictor works on samples with the block's offset taken
        // out; the history it reads is reduced in place, as the coder did.
        for (uint32_t j = 1; j <= ordine; ++j) x[-int(j)] = int32_t(uint32_t(x[-int(j)]) - uint32_t(offset));
        const uint64_t arrotonda = d->versione >= 2 ? 1u << LPC_SPOSTA : 0;
        for (uint32_t i = 0; i < n; ++i) {
            // 64-bit sum; wrapping unsigned arithmetic keeps absurd
            // coefficients defined, the shift is arithmetic.
            uint64_t somma = arrotonda;
            for (uint32_t j = 0; j < ordine; ++j)
                somma += uint64_t(int64_t(coeff[j]) * x[int(i) - int(j) - 1]);
            int32_t previsto = int32_t(int64_t(somma) >> LPC_SPOSTA);
            x[i] = int32_t(uint32_t(rice_segno(b, k1)) + uint32_t(previsto));
        }
        if (offset != 0)
            for (uint32_t i = 0; i < n; ++i) x[i] = int32_t(uint32_t(x[i]) + uint32_t(offset));
        break;
    }
    default:
        return false;
    }
    if (b->errore) return false;
    if (d->medie > 0) aggiorna_media(d, c);
    return true;
}

// All channels have their block: write it interleaved, then keep each
// channel's last nwrap samples as the next block's history.
bool scrivi_blocchi(Decodifica *d) {
    const uint32_t larghezza = d->tipo <= 2 ? 1 : 2;
    const size_t n = size_t(d->blocco) * size_t(d->canali) * larghezza;
    if (!uscita_spazio(d, n)) return false;
    uint8_t *o = d->uscita + d->n_uscita;
    for (uint32_t i = 0; i < d->blocco; ++i) {
        for (int c = 0; c < d->canali; ++c) {
            uint32_t v = uint32_t(d->campioni[c][d->nwrap + i]) << d->spostamento;
            if (larghezza == 1) {
                *o++ = uint8_t(v);
            } else if (d->tipo <= 4) {
                *o++ = uint8_t(v >> 8);
                *o++ = uint8_t(v);
            } else {
                *o++ = uint8_t(v);
                *o++ = uint8_t(v >> 8);
            }
        }
    }
    d->n_uscita += n;
    for (int c = 0; c < d->canali; ++c)
        memmove(d->campioni[c], d->campioni[c] + d->blocco, d->nwrap * sizeof(int32_t));
    return true;
}

// The header. Versions 1 to 3 give type, channels, block size, LPC order,
// mean count and skip bytes as long-form values. A version-0 stream holds
// only the type (Rice, 4 bits) and the channel count (Rice, 0 bits): the
// original coder wrote nothing more at that version, and its decoder (as
// ffmpeg's does) takes block size 256, no LPC and no means for it. Reading
// the later fields at fixed widths there would take the first function
// code's bits for them and decode real version-0 streams wrongly.
bool leggi_intestazione(Decodifica *d) {
    Bit *b = &d->bit;
    d->tipo = campo(d, 4);
    uint32_t canali = campo(d, 0);
    if (d->versione == 0) {
        d->blocco = BLOCCO_V0;
        d->max_lpc = 0;
        d->medie = 0;
    } else {
        d->blocco = rice_lungo(b);
        d->max_lpc = rice_lungo(b);
        d->medie = rice_lungo(b);
        // Bytes the coder was told to skip at the start of its input; they
        // are not part of the audio file, and are passed over.
        uint32_t salta = rice_lungo(b);
        for (uint32_t i = 0; i < salta && !b->errore; ++i) bit_leggi(b, 8);
    }
    if (b->errore) return false;
    if (d->tipo < 1 || d->tipo > 6) return false;
    if (canali < 1 || canali > MAX_CANALI) return false;
    if (d->blocco < 1 || d->blocco > MAX_BLOCCO) return false;
    if (d->max_lpc > MAX_LPC || d->medie > MAX_MEDIE) return false;
    d->canali = int(canali);
    return true;
}

void libera(Decodifica *d) {
    for (int c = 0; c < MAX_CANALI; ++c) {
        free(d->campioni[c]);
        free(d->medie_canale[c]);
    }
    free(d->uscita);
}

bool decodifica(Decodifica *d) {
    if (!leggi_intestazione(d)) return false;
    d->nwrap = d->max_lpc > 3 ? d->max_lpc : 3;
    d->scarto_media = d->tipo == 2 ? 128 : (d->tipo == 4 || d->tipo == 6) ? 32768 : 0;
    const uint32_t n_medie = d->medie > 0 ? d->medie : 1;
    for (int c = 0; c < d->canali; ++c) {
        d->campioni[c] = static_cast<int32_t *>(calloc(d->nwrap, sizeof(int32_t)));
        d->medie_canale[c] = static_cast<int32_t *>(malloc(n_medie * sizeof(int32_t)));
        if (!d->campioni[c] || !d->medie_canale[c]) return false;
        for (uint32_t i = 0; i < n_medie; ++i) d->medie_canale[c][i] = d->scarto_media;
    }
    if (!spazio_campioni(d, d->blocco)) return false;
    d->capienza = USCITA_INIZIALE < d->massimo ? USCITA_INIZIALE : d->massimo;
    d->uscita = static_cast<uint8_t *>(malloc(d->capienza > 0 ? d->capienza : 1));
    if (!d->uscita) return false;

    Bit *b = &d->bit;
    int c = 0;
    for (;;) {
        uint32_t codice = rice(b, 2);
        if (b->errore) return false;
        if (codice <= FN_DIFF3 || codice == FN_QLPC || codice == FN_ZERO) {
            if (!blocco_canale(d, codice, c)) return false;
            if (++c == d->canali) {
                if (!scrivi_blocchi(d)) return false;
                c = 0;
            }
        } else if (codice == FN_QUIT) {
            return true;
        } else if (codice == FN_BLOCKSIZE) {
            uint32_t nuovo = campo(d, log2_intero(d->blocco));
            if (b->errore || nuovo < 1 || nuovo > MAX_BLOCCO || !spazio_campioni(d, nuovo)) return false;
            d->blocco = nuovo;
        } else if (codice == FN_BITSHIFT) {
            uint32_t s = rice(b, 2);
            if (b->errore || s > MAX_SPOSTAMENTO) return false;
            d->spostamento = s;
        } else if (codice == FN_VERBATIM) {
            uint32_t n = rice(b, 5);
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t v = rice(b, 8);
                if (b->errore || !uscita_spazio(d, 1)) return false;
                d->uscita[d->n_uscita++] = uint8_t(v);
            }
            if (b->errore) return false;
        } else {
            return false;
        }
    }
}

} // namespace

int shorten_e(const uint8_t *dati, size_t lunghezza) {
    return dati && lunghezza >= 5 && memcmp(dati, "ajkg", 4) == 0;
}

int shorten_decomprimi_entro(const uint8_t *dati, size_t lunghezza, uint8_t **uscita,
                             size_t *lunghezza_uscita, size_t massimo) {
    *uscita = nullptr;
    *lunghezza_uscita = 0;
    if (!shorten_e(dati, lunghezza) || dati[4] > 3) return 0;
    Decodifica d{};
    d.bit.l = lettore_crea(dati + 5, lunghezza - 5);
    d.versione = dati[4];
    d.massimo = massimo < SHORTEN_MASSIMO ? massimo : SHORTEN_MASSIMO;
    if (!decodifica(&d)) {
        libera(&d);
        return 0;
    }
    *uscita = d.uscita;
    *lunghezza_uscita = d.n_uscita;
    d.uscita = nullptr;
    libera(&d);
    return 1;
}

int shorten_decomprimi(const uint8_t *dati, size_t lunghezza, uint8_t **uscita, size_t *lunghezza_uscita) {
    return shorten_decomprimi_entro(dati, lunghezza, uscita, lunghezza_uscita, SHORTEN_MASSIMO);
}
