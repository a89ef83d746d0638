// The -lh5-/-lh6-/-lh7- decoder: LZ77 over a sliding dictionary with static
// Huffman codes sent per block. The whole member is decoded into its final
// buffer, so the output itself serves as the dictionary and no ring buffer
// is needed.
#include <cstdlib>
#include <cstring>

#include "game/qz_lha.h"

namespace {

// Literal/length codes: 256 bytes and the lengths 3..256.
constexpr int NC = 510;
// Pre-tree codes (the code-length alphabet) and the width of their count.
constexpr int NT = 19;
constexpr int BIT_NT = 5;
// Width of the literal/length count.
constexpr int BIT_NC = 9;
// Most position codes (16 dictionary bits + 1).
constexpr int MAX_NP = 17;
// Nodes of the trees for codes longer than the lookup tables.
constexpr int NODI = 2 * NC - 1;
constexpr int BIT_TABELLA_C = 12;
constexpr int BIT_TABELLA_P = 8;
// Marks a table slot or tree branch no code has reached yet.
constexpr uint16_t VUOTO = 0xFFFF;

// The state of one member's decoding. The bit buffer holds up to 64 bits
// with the next bit at the top; after riempi() there are at least 56, which
// covers the longest literal/length code, position code and extra bits
// together. Past the end of the input the buffer is filled with zero bytes
// so that a look-ahead never reads outside it; unlike LHA's own decoder we
// count them, and a stream that takes any of their bits has run out of
// data: otherwise a few bytes announcing megabytes would decode as zeros.
struct DecodificaLh {
    const uint8_t *ingresso;
    size_t n_ingresso;
    size_t posizione;
    uint64_t bit;
    int n_bit;
    // Zero bytes put into the buffer after the last input byte.
    uint32_t zeri_oltre;
    // Position codes and the width of their count: 14/4, 16/5, 17/5.
    int np;
    int bit_np;
    // Trees of both tables share these: literal/length nodes are numbered
    // from NC, pre-tree and position nodes from NT or np, and a complete
    // code of n symbols needs fewer than n nodes, so they never meet.
    uint16_t sinistra[NODI];
    uint16_t destra[NODI];
    uint8_t lunghezze_c[NC];
    // Pre-tree lengths while a block's header is read, position lengths after.
    uint8_t lunghezze_p[NT];
    uint16_t tabella_c[1 << BIT_TABELLA_C];
    uint16_t tabella_p[1 << BIT_TABELLA_P];
    // Codes left in the current block; 16 bits wide as in LHA, so a block
    // announced as 0 codes runs for 65,536.
    uint16_t resto_blocco;
    bool errore;
};

inline uint64_t be64(const uint8_t *p) {
    uint64_t v;
    memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

inline void riempi(DecodificaLh *d) {
    if (d->n_bit >= 56) return;
    if (d->n_ingresso - d->posizione >= 8) {
        // Loads 8 bytes and keeps the whole ones that fit; the bits of the
        // next byte that slip in below are its real bits, and the next load
        // ORs the same values over them.
        d->bit |= be64(d->ingresso + d->posizione) >> d->n_bit;
        d->posizione += size_t(63 - d->n_bit) >> 3;
        d->n_bit |= 56;
        return;
    }
    while (d->n_bit <= 56) {
        uint64_t b = 0;
        if (d->posizione < d->n_ingresso)
            b = d->ingresso[d->posizione++];
        else
            d->zeri_oltre++;
        d->bit |= b << (56 - d->n_bit);
        d->n_bit += 8;
    }
}

// True once a bit of the zero filling past the input has been taken: the
// buffer then holds fewer bits than the filling put in. The count only
// grows while the buffer is short of input, so it stays small.
inline bool finiti(const DecodificaLh *d) {
    return d->zeri_oltre != 0 && uint32_t(d->n_bit) < 8 * d->zeri_oltre;
}

inline void consuma(DecodificaLh *d, int n) {
    d->bit <<= n;
    d->n_bit -= n;
}

// The next n bits (n at most 16) as a number.
inline uint32_t prendi(DecodificaLh *d, int n) {
    if (n == 0) return 0;
    riempi(d);
    uint32_t v = uint32_t(d->bit >> (64 - n));
    consuma(d, n);
    return v;
}

// Builds a canonical code's lookup table and trees from its code lengths:
// shorter codes take the lower values, symbols of one length in order. The
// lengths must describe a complete code (their Kraft sum exactly 2^16);
// anything else is a corrupt stream.
bool fa_tabella(DecodificaLh *d, int n_simboli, const uint8_t *lunghezze, int bit_tabella,
                uint16_t *tabella) {
    uint32_t conta[17] = {};
    for (int s = 0; s < n_simboli; ++s) {
        if (lunghezze[s] > 16) return false;
        conta[lunghezze[s]]++;
    }
    uint32_t inizio[18];
    inizio[1] = 0;
    for (int l = 1; l <= 16; ++l)
        inizio[l + 1] = inizio[l] + (conta[l] << (16 - l));
    if (inizio[17] != (1u << 16)) return false;

    int dimensione = 1 << bit_tabella;
    for (int k = 0; k < dimensione; ++k)
        tabella[k] = VUOTO;
    const int salto = 16 - bit_tabella;
    uint32_t libero = uint32_t(n_simboli);
    for (int s = 0; s < n_simboli; ++s) {
        int l = lunghezze[s];
        if (l == 0) continue;
        uint32_t codice = inizio[l];
        inizio[l] += 1u << (16 - l);
        if (l <= bit_tabella) {
            uint32_t da = codice >> salto;
            uint32_t a = da + (1u << (bit_tabella - l));
            for (uint32_t k = da; k < a; ++k)
                tabella[k] = uint16_t(s);
            continue;
        }
        uint16_t *p = &tabella[codice >> salto];
        for (int i = 0; i < l - bit_tabella; ++i) {
            if (*p == VUOTO) {
                if (libero >= uint32_t(NODI)) return false;
                d->sinistra[libero] = d->destra[libero] = VUOTO;
                *p = uint16_t(libero++);
            } else if (*p < n_simboli) {
                return false; // a longer code through a leaf: not a prefix code
            }
            bool uno = (codice >> (15 - bit_tabella - i)) & 1;
            p = uno ? &d->destra[*p] : &d->sinistra[*p];
        }
        *p = uint16_t(s);
    }
    return true;
}

// Walks a tree from a table slot, taking bits below the table's width.
inline uint32_t cammina(DecodificaLh *d, uint32_t c, int n_simboli, int bit_tabella) {
    uint64_t maschera = uint64_t(1) << (63 - bit_tabella);
    while (c >= uint32_t(n_simboli)) {
        if (c >= uint32_t(NODI) || maschera == 0) {
            d->errore = true;
            return 0;
        }
        c = (d->bit & maschera) ? d->destra[c] : d->sinistra[c];
        maschera >>= 1;
    }
    return c;
}

// Reads pre-tree or position code lengths into lunghezze_p and builds
// tabella_p. After the speciale-th length (the pre-tree's third) comes a
// 2-bit run of zero lengths.
void leggi_lunghezze_p(DecodificaLh *d, int n, int bit_conta, int speciale) {
    int k = int(prendi(d, bit_conta));
    if (k == 0) {
        uint32_t unico = prendi(d, bit_conta);
        if (unico >= uint32_t(n)) {
            d->errore = true;
            return;
        }
        memset(d->lunghezze_p, 0, sizeof d->lunghezze_p);
        for (uint16_t &t : d->tabella_p)
            t = uint16_t(unico);
        return;
    }
    if (k > n) {
        d->errore = true;
        return;
    }
    int i = 0;
    while (i < k) {
        uint32_t c = prendi(d, 3);
        if (c == 7) {
            // Longer lengths go on in unary: one more per 1-bit, then a 0.
            while (prendi(d, 1) == 1) {
                if (++c > 16) {
                    d->errore = true;
                    return;
                }
            }
        }
        d->lunghezze_p[i++] = uint8_t(c);
        if (i == speciale) {
            uint32_t zeri = prendi(d, 2);
            while (zeri-- > 0 && i < k)
                d->lunghezze_p[i++] = 0;
        }
    }
    for (; i < NT; ++i)
        d->lunghezze_p[i] = 0;
    if (!fa_tabella(d, n, d->lunghezze_p, BIT_TABELLA_P, d->tabella_p)) d->errore = true;
}

// Reads the literal/length code lengths through the pre-tree and builds
// tabella_c. Pre-tree symbols 0, 1 and 2 are runs of zero lengths.
void leggi_lunghezze_c(DecodificaLh *d) {
    int k = int(prendi(d, BIT_NC));
    if (k == 0) {
        uint32_t unico = prendi(d, BIT_NC);
        if (unico >= uint32_t(NC)) {
            d->errore = true;
            return;
        }
        memset(d->lunghezze_c, 0, sizeof d->lunghezze_c);
        for (uint16_t &t : d->tabella_c)
            t = uint16_t(unico);
        return;
    }
    if (k > NC) {
        d->errore = true;
        return;
    }
    int i = 0;
    while (i < k) {
        riempi(d);
        uint32_t c = d->tabella_p[d->bit >> (64 - BIT_TABELLA_P)];
        if (c >= uint32_t(NT)) c = cammina(d, c, NT, BIT_TABELLA_P);
        if (d->errore) return;
        consuma(d, d->lunghezze_p[c]);
        if (c <= 2) {
            int zeri = c == 0 ? 1 : c == 1 ? int(prendi(d, 4)) + 3 : int(prendi(d, 9)) + 20;
            if (zeri > k - i) {
                d->errore = true; // a run past the announced count
                return;
            }
            memset(d->lunghezze_c + i, 0, size_t(zeri));
            i += zeri;
        } else {
            d->lunghezze_c[i++] = uint8_t(c - 2);
        }
    }
    memset(d->lunghezze_c + i, 0, size_t(NC - i));
    if (!fa_tabella(d, NC, d->lunghezze_c, BIT_TABELLA_C, d->tabella_c)) d->errore = true;
}

void leggi_blocco(DecodificaLh *d) {
    d->resto_blocco = uint16_t(prendi(d, 16));
    leggi_lunghezze_p(d, NT, BIT_NT, 3);
    if (d->errore) return;
    leggi_lunghezze_c(d);
    if (d->errore) return;
    leggi_lunghezze_p(d, d->np, d->bit_np, -1);
}

} // namespace

int lh_decodifica(const uint8_t *ingresso, size_t n_ingresso, uint8_t *uscita, size_t dimensione,
                  int bit_dizionario, bool *dati_finiti) {
    if (dati_finiti) *dati_finiti = false;
    if (bit_dizionario < 13 || bit_dizionario > 16) return 0;
    static_assert(MAX_NP <= NT, "position lengths share the pre-tree's array");
    // About 10 KB, one per member: kept off the stack, since the shell's lha
    // command runs on a guest task's fiber.
    DecodificaLh *stato = static_cast<DecodificaLh *>(malloc(sizeof(DecodificaLh)));
    if (!stato) return 0;
    DecodificaLh &d = *stato;
    d.ingresso = ingresso;
    d.n_ingresso = ingresso ? n_ingresso : 0;
    d.posizione = 0;
    d.bit = 0;
    d.n_bit = 0;
    d.np = bit_dizionario + 1;
    d.bit_np = bit_dizionario == 13 ? 4 : 5;
    d.zeri_oltre = 0;
    d.resto_blocco = 0;
    d.errore = false;

    size_t i = 0;
    while (i < dimensione) {
        // What the last code took is checked before the next one is read.
        if (finiti(&d)) break;
        if (d.resto_blocco == 0) {
            leggi_blocco(&d);
            if (d.errore) break;
        }
        d.resto_blocco--;
        riempi(&d);
        uint32_t c = d.tabella_c[d.bit >> (64 - BIT_TABELLA_C)];
        if (c >= uint32_t(NC)) {
            c = cammina(&d, c, NC, BIT_TABELLA_C);
            if (d.errore) break;
        }
        consuma(&d, d.lunghezze_c[c]);
        if (c < 256) {
            uscita[i++] = uint8_t(c);
            continue;
        }
        size_t lunghezza = c - 253;
        uint32_t p = d.tabella_p[d.bit >> (64 - BIT_TABELLA_P)];
        if (p >= uint32_t(d.np)) {
            p = cammina(&d, p, d.np, BIT_TABELLA_P);
            if (d.errore) break;
        }
        consuma(&d, d.lunghezze_p[p]);
        // The bits after the codes are still in the buffer: at most 16 + 16
        // have been taken since riempi(), and a position needs 15 more.
        size_t distanza = 1;
        if (p > 0) {
            int extra = int(p) - 1;
            uint32_t v = extra ? uint32_t(d.bit >> (64 - extra)) : 0;
            consuma(&d, extra);
            distanza += (size_t(1) << extra) + v;
        }
        if (distanza > i) {
            d.errore = true;
            break;
        }
        if (lunghezza > dimensione - i) lunghezza = dimensione - i;
        uint8_t *a = uscita + i;
        const uint8_t *da = a - distanza;
        i += lunghezza;
        if (distanza >= 8) {
            // Each 8-byte step reads only bytes written before it.
            while (lunghezza >= 8) {
                memcpy(a, da, 8);
                a += 8;
                da += 8;
                lunghezza -= 8;
            }
        } else if (distanza == 1) {
            memset(a, *da, lunghezza);
            continue;
        }
        while (lunghezza-- > 0)
            *a++ = *da++;
    }
    // Running out explains whatever went wrong after it.
    const bool fuori = finiti(&d);
    if (dati_finiti) *dati_finiti = fuori;
    int riuscito = !d.errore && !fuori && i == dimensione;
    free(stato);
    return riuscito;
}
