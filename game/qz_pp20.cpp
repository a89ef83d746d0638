// PowerPacker "PP20" decompression.
//
// The packer wrote its bit stream so that the unpacker runs backwards: the
// stream is read from its last byte towards the first, and the output is
// written from its end towards its start. Every byte comes through the
// bounded reader; every match is checked against the output written so
// far, so a damaged file fails instead of reading or writing outside.
#include "game/qz_pp20.h"
#include "game/qz_scrittura.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/amiga_crash.h"
#include "runtime/amiga_log.h"
#include "runtime/lettore.h"

namespace {

// Magic (4), efficiency (4), final length and skip bits (4), and at least
// one longword of stream: the packer always writes whole longwords.
constexpr size_t PP20_MINIMO = 16;
constexpr size_t PP20_INIZIO_FLUSSO = 8;
// The unpacked length is a 24-bit field, so the block we allocate for it is
// at most 16 MB, well under the 256 MB we allow any size read from a file.
constexpr size_t PP20_MASSIMO_USCITA = (size_t(1) << 24) - 1;
static_assert(PP20_MASSIMO_USCITA <= (size_t(256) << 20));
// Packed files are read whole; the game's are a few hundred kilobytes.
constexpr long PP20_MASSIMO_FILE = 256L << 20;

// Backwards bit reader. Bytes enter from the end of the stream towards its
// start, each placed above the bits still held; bits leave from the least
// significant end. A multi-bit value takes its first bit as its most
// significant one, as the packer wrote them.
struct BitIndietro {
    Lettore l;
    size_t fine;     // stream bytes not yet taken: [PP20_INIZIO_FLUSSO, fine)
    uint64_t bit;    // bits held, the next one at bit 0
    int n;           // how many
    bool errore;
};

bool prendi_byte(BitIndietro *b) {
    if (b->fine <= PP20_INIZIO_FLUSSO) return false;
    b->fine--;
    if (!lettore_vai(&b->l, b->fine)) return false;
    uint8_t v = lettore_u8(&b->l);
    if (b->l.errore) return false;
    b->bit |= uint64_t(v) << b->n;
    b->n += 8;
    return true;
}

// k bits, k at most 32 per call.
uint32_t leggi(BitIndietro *b, int k) {
    while (b->n < k) {
        if (!prendi_byte(b)) {
            b->errore = true;
            return 0;
        }
    }
    uint32_t v = 0;
    for (int i = 0; i < k; ++i) {
        v = (v << 1) | uint32_t(b->bit & 1);
        b->bit >>= 1;
    }
    b->n -= k;
    return v;
}

// A value wider than 32 bits (only a damaged efficiency byte asks for
// one) is read whole and saturates, so that it fails the offset check.
uint32_t leggi_largo(BitIndietro *b, int k) {
    uint64_t v = 0;
    while (k > 0 && !b->errore) {
        int q = k > 16 ? 16 : k;
        v = (v << q) | leggi(b, q);
        if (v > UINT32_MAX) v = UINT32_MAX;
        k -= q;
    }
    return uint32_t(v);
}

} // namespace

uint8_t *decomprimi(const uint8_t *dati, size_t lunghezza, size_t *lunghezza_uscita) {
    *lunghezza_uscita = 0;
    Lettore l = lettore_crea(dati, lunghezza);
    if (lunghezza < PP20_MINIMO) return nullptr;
    const uint8_t *magia = lettore_prendi(&l, 4);
    if (!magia || memcmp(magia, "PP20", 4) != 0) return nullptr;
    uint8_t efficienza[4];
    lettore_copia(&l, efficienza, 4);
    lettore_vai(&l, lunghezza - 4);
    uint32_t fine_lunghezza = lettore_be32(&l);
    if (l.errore) return nullptr;
    const size_t n = fine_lunghezza >> 8;
    const int salta = int(fine_lunghezza & 0xFF);
    if (n == 0 || n > PP20_MASSIMO_USCITA) return nullptr;
    uint8_t *uscita = static_cast<uint8_t *>(malloc(n));
    if (!uscita) return nullptr;

    BitIndietro b{lettore_crea(dati, lunghezza - 4), lunghezza - 4, 0, 0, false};
    leggi_largo(&b, salta);
    // Written from the end: `pos` is the first byte written so far.
    size_t pos = n;
    bool ok = !b.errore;
    while (ok && pos > 0) {
        if (leggi(&b, 1) == 0) {
            // A run of literal bytes, then (unless the output is full) a match.
            uint32_t quanti = 1, x;
            do {
                x = leggi(&b, 2);
                quanti += x;
            } while (x == 3 && !b.errore && quanti <= n);
            for (uint32_t i = 0; i < quanti && ok; ++i) {
                uint32_t v = leggi(&b, 8);
                if (b.errore || pos == 0) ok = false;
                else uscita[--pos] = uint8_t(v);
            }
            if (!ok || pos == 0) break;
        }
        uint32_t x = leggi(&b, 2);
        int larghezza = efficienza[x];
        uint32_t quanti = x + 2;
        if (x == 3) {
            if (leggi(&b, 1) == 0) larghezza = 7;
        }
        uint32_t offset = leggi_largo(&b, larghezza);
        if (x == 3) {
            uint32_t y;
            do {
                y = leggi(&b, 3);
                quanti += y;
            } while (y == 7 && !b.errore && quanti <= n);
        }
        if (b.errore) {
            ok = false;
            break;
        }
        // The source, pos + offset, must be a byte already written.
        if (offset >= n - pos) {
            ok = false;
            break;
        }
        for (uint32_t i = 0; i < quanti && ok; ++i) {
            if (pos == 0) ok = false;
            else {
                uscita[pos - 1] = uscita[pos + offset];
                --pos;
            }
        }
    }
    if (!ok || b.errore) {
        free(uscita);
        return nullptr;
    }
    *lunghezza_uscita = n;
    return uscita;
}

namespace {

// The whole file in a new block, or null (also for files over the cap).
uint8_t *leggi_tutto(FILE *f, size_t *n) {
    if (fseek(f, 0, SEEK_END) != 0) return nullptr;
    long dimensione = ftell(f);
    if (dimensione < 0 || dimensione > PP20_MASSIMO_FILE || fseek(f, 0, SEEK_SET) != 0) return nullptr;
    uint8_t *p = static_cast<uint8_t *>(malloc(size_t(dimensione) + 1));
    if (!p) return nullptr;
    if (fread(p, 1, size_t(dimensione), f) != size_t(dimensione)) {
        free(p);
        return nullptr;
    }
    *n = size_t(dimensione);
    return p;
}

} // namespace

int qz_pp20_file(const char *percorso) {
    FILE *f = lp_fopen(percorso, "rb");
    if (!f) return 0;
    char magia[4];
    if (fread(magia, 1, 4, f) != 4 || memcmp(magia, "PP20", 4) != 0) {
        fclose(f);
        return 0;
    }
    size_t n = 0;
    uint8_t *dati = leggi_tutto(f, &n);
    fclose(f);
    size_t n_uscita = 0;
    uint8_t *uscita = dati ? decomprimi(dati, n, &n_uscita) : nullptr;
    free(dati);
    if (!uscita) {
        amiga_diag("[pp20]", "%s: non riesco a decomprimerlo\n", percorso);
        return 0;
    }
    // Durable: the packed file it replaces is gone once the rename is on
    // the disc, and only a new install brings it back.
    const bool scritto = qz_scrivi_intero(percorso, uscita, n_uscita, true);
    free(uscita);
    amiga_diag("[pp20]", "%s: decompresso (%u byte)%s\n", percorso, unsigned(n_uscita),
               scritto ? "" : " ma non scritto");
    return scritto ? 1 : 0;
}

void qz_pp20_cartella(const char *cartella) {
    DIR *d = lp_opendir(cartella);
    if (!d) return;
    while (const dirent *e = readdir(d)) {
        // A leftover of a stopped write may hold packed bytes too: it is
        // not a sound of the game.
        if (e->d_name[0] == '.' || qz_provvisorio(e->d_name)) continue;
        std::string percorso = std::string(cartella) + "/" + e->d_name;
        struct stat st;
        if (lp_stat(percorso.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        qz_pp20_file(percorso.c_str());
    }
    closedir(d);
}
