// LHA archives: headers, member paths, stored members, the CRC-16 and the
// one-member writer. The -lh5-/-lh6-/-lh7- decoder is in qz_lha_decodifica.cpp.
#include "game/qz_lha.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/qz_lha_scrivi.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_percorsi.h"
#include "runtime/lettore.h"

namespace {

// Longest folder or file name taken from a header; longer ones are cut.
constexpr size_t MAX_NOME = 511;
// Extension header types: the header's own CRC-16, and the names.
constexpr uint8_t EST_CRC_TESTA = 0;
constexpr uint8_t EST_NOME_FILE = 1;
constexpr uint8_t EST_NOME_CARTELLA = 2;

// One entry per byte of the bitwise CRC-16 below, made at compile time.
struct TabellaCrc16 {
    uint16_t v[256];
    constexpr TabellaCrc16() : v() {
        for (int b = 0; b < 256; ++b) {
            uint16_t c = uint16_t(b);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
            v[b] = c;
        }
    }
};
constexpr TabellaCrc16 kCrc16;

uint16_t crc16_segue(uint16_t crc, const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        crc = uint16_t((crc >> 8) ^ kCrc16.v[(crc ^ p[i]) & 0xFF]);
    return crc;
}

// A member header as the reader needs it.
struct Intestazione {
    char metodo[6];
    size_t compresso;   // packed bytes after the header (extensions taken off)
    size_t originale;   // unpacked size
    uint16_t crc;       // CRC-16 of the unpacked data
    size_t inizio_dati; // where the packed bytes start
    // Where the first header-CRC extension keeps its CRC; 0 when there is none.
    size_t crc_testa;
    char cartella[MAX_NOME + 1];
    char nome[MAX_NOME + 1];
};

// What reading a header found. A header that does not fit the file or the
// format ends the archive, since nothing after it can be found; one whose
// sum or CRC is wrong still gives the place of the next, and only its own
// member is refused.
enum class Lettura { buona, rovinata, illeggibile };

// Copies a name field, cut at its first NUL (Amiga LhA stores a file
// comment after a NUL in the level-0/1 name) and at MAX_NOME bytes.
void copia_nome(char *destinazione, const uint8_t *da, size_t n) {
    size_t k = 0;
    while (k < n && k < MAX_NOME && da[k] != 0) {
        destinazione[k] = char(da[k]);
        ++k;
    }
    destinazione[k] = '\0';
}

// Walks an extension header chain starting with the size field at
// posizione, within [.., fine). Takes the names it carries and returns the
// position after the chain, or 0 when the chain is broken (a header too
// short to hold its type and next size, or one that runs past fine).
size_t leggi_estensioni(Lettore *l, size_t posizione, size_t fine, Intestazione *h) {
    if (!lettore_vai(l, posizione)) return 0;
    uint16_t dimensione = lettore_le16(l);
    if (l->errore) return 0;
    posizione += 2;
    // Each step moves at least 3 bytes on toward fine, so the walk ends.
    while (dimensione != 0 && posizione < fine) {
        if (dimensione < 3 || dimensione > fine - posizione) return 0;
        lettore_vai(l, posizione);
        uint8_t tipo = lettore_u8(l);
        size_t n_dati = size_t(dimensione) - 3;
        const uint8_t *dati = lettore_prendi(l, n_dati);
        uint16_t prossima = lettore_le16(l);
        if (l->errore) return 0;
        if (tipo == EST_CRC_TESTA && h->crc_testa == 0) {
            if (n_dati < 2) return 0;
            h->crc_testa = posizione + 1;
        }
        if (tipo == EST_NOME_FILE) copia_nome(h->nome, dati, n_dati);
        if (tipo == EST_NOME_CARTELLA) copia_nome(h->cartella, dati, n_dati);
        posizione += dimensione;
        dimensione = prossima;
    }
    return posizione;
}

// Reads the header at p. Unreadable: a header or data area that does not
// fit the file, a method field not of the form "-xxx-", or a level other
// than 0, 1 and 2. Spoilt: a level-0/1 header whose byte sum, or a level-2
// header whose CRC extension, does not match its bytes; the names and sizes
// of such a header are not to be trusted beyond finding the next one.
Lettura leggi_intestazione(Lettore *l, size_t p, Intestazione *h) {
    const size_t n = l->lunghezza;
    h->cartella[0] = h->nome[0] = '\0';
    h->crc_testa = 0;
    lettore_vai(l, p);
    uint8_t primo = lettore_u8(l);
    uint16_t totale = uint16_t(primo | (lettore_u8(l) << 8));
    lettore_copia(l, h->metodo, 5);
    h->metodo[5] = '\0';
    uint32_t compresso = lettore_le32(l);
    h->originale = lettore_le32(l);
    lettore_salta(l, 5); // time stamp and attribute
    uint8_t livello = lettore_u8(l);
    if (l->errore || h->metodo[0] != '-' || h->metodo[4] != '-') return Lettura::illeggibile;

    size_t inizio_dati;
    bool intatta = true;
    if (livello == 0 || livello == 1) {
        size_t n_nome = lettore_u8(l);
        if (l->errore || n - p < n_nome + 24) return Lettura::illeggibile;
        copia_nome(h->nome, lettore_prendi(l, n_nome), n_nome);
        h->crc = lettore_le16(l);
        // The header is S + 2 bytes; it must at least hold the name and the
        // CRC, and at level 1 the first extension size as its last 2 bytes.
        size_t s = primo;
        if (s + 2 < n_nome + (livello == 0 ? 24 : 26) || s + 2 > n - p) return Lettura::illeggibile;
        inizio_dati = p + s + 2;
        // The sum covers the base header after its first two bytes; a
        // level-1 header's extensions lie outside it.
        uint8_t somma = 0;
        for (size_t i = p + 2; i < inizio_dati; ++i)
            somma = uint8_t(somma + l->dati[i]);
        intatta = somma == uint8_t(totale >> 8);
        if (livello == 1) {
            size_t fine = leggi_estensioni(l, p + s, n, h);
            if (fine == 0) return Lettura::illeggibile;
            // The packed size counts the extension headers.
            size_t estensioni = fine - inizio_dati;
            if (compresso < estensioni) return Lettura::illeggibile;
            compresso -= uint32_t(estensioni);
            inizio_dati = fine;
        }
    } else if (livello == 2) {
        h->crc = lettore_le16(l);
        if (l->errore || totale < 26 || totale > n - p) return Lettura::illeggibile;
        if (leggi_estensioni(l, p + 24, p + totale, h) == 0) return Lettura::illeggibile;
        inizio_dati = p + totale;
        // The CRC covers the whole header, its own two bytes counted as 0.
        if (h->crc_testa != 0) {
            const uint8_t zeri[2] = {0, 0};
            const size_t c = h->crc_testa;
            uint16_t crc = crc16_segue(0, l->dati + p, c - p);
            crc = crc16_segue(crc, zeri, 2);
            crc = crc16_segue(crc, l->dati + c + 2, inizio_dati - c - 2);
            intatta = crc == uint16_t(l->dati[c] | (l->dati[c + 1] << 8));
        }
    } else {
        return Lettura::illeggibile;
    }
    if (compresso > n - inizio_dati) return Lettura::illeggibile;
    h->compresso = compresso;
    h->inizio_dati = inizio_dati;
    return intatta ? Lettura::buona : Lettura::rovinata;
}

// The member's path: folder, a "/" between when the folder does not end in
// one, and the file name; $FF and backslashes become "/". Amiga archivers
// that omit the folder's trailing $FF would otherwise glue the two names.
void componi_percorso(const Intestazione *h, char *percorso) {
    size_t k = 0;
    for (const char *c = h->cartella; *c; ++c)
        percorso[k++] = *c;
    auto separatore = [](char c) { return c == '/' || c == '\\' || uint8_t(c) == 0xFF; };
    if (k > 0 && h->nome[0] && !separatore(percorso[k - 1])) percorso[k++] = '/';
    for (const char *c = h->nome; *c; ++c)
        percorso[k++] = *c;
    percorso[k] = '\0';
    for (size_t i = 0; i < k; ++i)
        if (separatore(percorso[i])) percorso[i] = '/';
}

// A copy for messages: archive names may hold control characters that
// would drive the terminal.
void stampabile(const char *da, char *a, size_t n) {
    size_t k = 0;
    for (; da[k] && k + 1 < n; ++k) {
        uint8_t c = uint8_t(da[k]);
        a[k] = (c < 0x20 || c == 0x7F) ? '?' : char(c);
    }
    a[k] = '\0';
}

// The member's line; perche is the method, or the reason it was refused.
void non_estratto(const char *archivio, const char *percorso, const char *perche) {
    char p[2 * MAX_NOME + 2], m[96];
    stampabile(percorso, p, sizeof p);
    stampabile(perche, m, sizeof m);
    amiga_diag("[lha]", "%s: %s (%s) non estratto\n", archivio, p, m);
}

// An archive file mapped into memory rather than read into a buffer: its
// pages come in as the reader reaches them, and the ones behind the member
// just extracted are given back, so that the archive and one member's
// output are never both whole in memory.
struct Mappa {
    const uint8_t *inizio; // null: the data are no mapping of ours
    size_t n;
    size_t reso; // bytes from the start already given back
};
Mappa s_mappa;

void mappa_azzera() {
    s_mappa = Mappa{};
}

// The reader is done with every byte before fine.
void mappa_rendi(const uint8_t *dati, size_t fine) {
    if (!s_mappa.inizio || dati != s_mappa.inizio) return;
    const size_t pagina = 4096;
    const size_t fino = fine / pagina * pagina;
    if (fino <= s_mappa.reso) return;
    madvise(const_cast<uint8_t *>(dati) + s_mappa.reso, fino - s_mappa.reso, MADV_DONTNEED);
    s_mappa.reso = fino;
}

int leggi_archivio(const char *archivio, bool solo_nome, void *contesto, LhaRichiamo richiamo,
                   int *non_estratti) {
    if (non_estratti) *non_estratti = 0;
    FILE *f = lp_fopen(archivio, "rb");
    if (!f) return -1;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        fclose(f);
        return -1;
    }
    size_t n = size_t(st.st_size);
    void *mappa = n ? mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fileno(f), 0) : MAP_FAILED;
    if (mappa != MAP_FAILED) {
        fclose(f);
        madvise(mappa, n, MADV_SEQUENTIAL);
        mappa_azzera();
        s_mappa.inizio = static_cast<const uint8_t *>(mappa);
        s_mappa.n = n;
        int contati = lha_estrai_memoria(s_mappa.inizio, n, archivio, solo_nome,
                                         LHA_MASSIMO_MEMBRO, contesto, richiamo, non_estratti);
        munmap(mappa, n);
        mappa_azzera();
        return contati;
    }
    // No mapping (an empty file, or a host that refuses one): read whole.
    uint8_t *dati = static_cast<uint8_t *>(malloc(n ? n : 1));
    bool letto = dati && fread(dati, 1, n, f) == n;
    fclose(f);
    if (!letto) {
        free(dati);
        return -1;
    }
    int contati = lha_estrai_memoria(dati, n, archivio, solo_nome, LHA_MASSIMO_MEMBRO, contesto,
                                     richiamo, non_estratti);
    free(dati);
    return contati;
}

} // namespace

uint16_t crc16(const void *dati, size_t n) {
    return crc16_segue(0, static_cast<const uint8_t *>(dati), n);
}

int lha_estrai_memoria(const uint8_t *dati, size_t n, const char *nome, bool solo_nome,
                       size_t massimo, void *contesto, LhaRichiamo richiamo, int *non_estratti,
                       const LhaOpzioni *opzioni) {
    int contati = 0, rifiutati = 0;
    const bool cartelle = opzioni && opzioni->cartelle;
    auto rifiuta = [&](const char *percorso, const char *perche) {
        if (perche) non_estratto(nome, percorso, perche);
        rifiutati++;
        if (opzioni && opzioni->rifiutato) opzioni->rifiutato(contesto, percorso);
    };
    size_t p = 0;
    Intestazione h;
    char percorso[2 * MAX_NOME + 2];
    for (;;) {
        // The end-of-archive byte, or the end of the file right after a
        // member (some archivers leave the byte out). At the start either
        // is a file that holds no archive, and an error like any other.
        if (p == n || dati[p] == 0) {
            if (p > 0) break;
            amiga_diag("[lha]", "%s: intestazione illeggibile a %ld\n", nome, long(p));
            contati = -1;
            break;
        }
        Lettore l = lettore_crea(dati, n);
        const Lettura lettura = leggi_intestazione(&l, p, &h);
        if (lettura == Lettura::illeggibile) {
            amiga_diag("[lha]", "%s: intestazione illeggibile a %ld\n", nome, long(p));
            contati = -1;
            break;
        }
        p = h.inizio_dati + h.compresso;

        componi_percorso(&h, percorso);
        if (lettura == Lettura::rovinata) {
            rifiuta(percorso, "intestazione rovinata");
            continue;
        }
        size_t lunghezza = strlen(percorso);
        if (strcmp(h.metodo, "-lhd-") == 0 || (lunghezza > 0 && percorso[lunghezza - 1] == '/')) {
            if (!cartelle) continue;
            if ((lunghezza == 0 || percorso[lunghezza - 1] != '/') &&
                lunghezza + 1 < sizeof percorso) {
                percorso[lunghezza++] = '/';
                percorso[lunghezza] = '\0';
            }
            if (!percorso_resta_dentro(percorso))
                rifiuta(percorso, "nome non sicuro");
            else if (richiamo(contesto, percorso, nullptr, 0) != 0)
                rifiuta(percorso, h.metodo);
            continue;
        }

        const uint8_t *compressi = dati + h.inizio_dati;
        bool memorizzato = strcmp(h.metodo, "-lh0-") == 0 || strcmp(h.metodo, "-lz4-") == 0;
        int bit_dizionario = strcmp(h.metodo, "-lh5-") == 0   ? 13
                             : strcmp(h.metodo, "-lh6-") == 0 ? 15
                             : strcmp(h.metodo, "-lh7-") == 0 ? 16
                                                              : 0;
        // Refused before any work: unknown methods, names that would land
        // outside the destination folder, sizes past the cap (a header could
        // otherwise make us allocate up to 4 GB per member), and stored data
        // shorter than announced.
        char perche[96];
        const char *rifiuto = nullptr;
        if (!memorizzato && bit_dizionario == 0) {
            snprintf(perche, sizeof perche, "metodo %s non gestito", h.metodo);
            rifiuto = perche;
        } else if (!percorso_resta_dentro(percorso)) {
            rifiuto = "nome non sicuro";
        } else if (h.originale > massimo) {
            snprintf(perche, sizeof perche, "%s, %llu byte: oltre il limite di %zu", h.metodo,
                     static_cast<unsigned long long>(h.originale), massimo);
            rifiuto = perche;
        } else if (memorizzato && h.compresso < h.originale) {
            rifiuto = "dati finiti";
        }
        if (rifiuto) {
            rifiuta(percorso, rifiuto);
            continue;
        }
        uint8_t *uscita = static_cast<uint8_t *>(malloc(h.originale ? h.originale : 1));
        if (!uscita) {
            rifiuta(percorso, nullptr);
            continue;
        }
        bool riuscito;
        bool finiti = false;
        bool rovinati = false;
        if (memorizzato) {
            if (h.originale) memcpy(uscita, compressi, h.originale);
            riuscito = true;
        } else {
            riuscito =
                lh_decodifica(compressi, h.compresso, uscita, h.originale, bit_dizionario, &finiti);
            rovinati = !riuscito && !finiti;
        }
        if (riuscito && crc16(uscita, h.originale) != h.crc) {
            char stampa[sizeof percorso];
            stampabile(percorso, stampa, sizeof stampa);
            amiga_diag("[lha]", "%s: CRC sbagliato in %s\n", nome, stampa);
            riuscito = false;
        }
        if (riuscito) {
            const char *barra = strrchr(percorso, '/');
            const char *dato = solo_nome && barra ? barra + 1 : percorso;
            riuscito = richiamo(contesto, dato, uscita, h.originale) == 0;
        }
        free(uscita);
        mappa_rendi(dati, p);
        if (riuscito) {
            contati++;
        } else {
            char motivo[32];
            snprintf(motivo, sizeof motivo, "%s, dati non decodificabili", h.metodo);
            rifiuta(percorso, finiti ? "dati finiti" : rovinati ? motivo : h.metodo);
        }
    }
    if (non_estratti) *non_estratti = rifiutati;
    return contati;
}

int lha_estrai_tutto(const char *archivio, void *contesto, LhaRichiamo richiamo,
                     int *non_estratti) {
    return leggi_archivio(archivio, false, contesto, richiamo, non_estratti);
}

int lha_estrai(const char *archivio, void *contesto, LhaRichiamo richiamo, int *non_estratti) {
    return leggi_archivio(archivio, true, contesto, richiamo, non_estratti);
}

int lha_crea(const char *archivio, const char *nome, const void *dati, size_t dimensione) {
    const LhaMembro membro = {nome, dati, dimensione};
    return lha_crea_membri(archivio, &membro, 1);
}
