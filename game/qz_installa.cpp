// The installer. The archive is read once: the bytes whose size and CRC
// were checked are the ones the LHA reader extracts, so that a file changed
// between the two cannot slip past the check. Every path that reaches the
// host, from the archive or from the modifications file, must stay inside
// the game folder. Every file is written beside its final name and renamed
// into place (qz_scrittura.h), so that an install stopped anywhere leaves
// each player file as it was or as the archive has it.
#include "game/qz_installa.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/qz_lha.h"
#include "game/qz_pp20.h"
#include "game/qz_scrittura.h"
#include "game/qz_shorten.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_percorsi.h"
#include "runtime/lettore.h"

namespace {

// The one way a step fails: the Italian sentence in the caller's buffer
// (vsnprintf cuts a long path quietly) and 0.
__attribute__((format(printf, 3, 4))) int fallisci(char *messaggio, size_t dimensione,
                                                   const char *formato, ...) {
    va_list a;
    va_start(a, formato);
    vsnprintf(messaggio, dimensione, formato, a);
    va_end(a);
    return 0;
}

// The same into the install context, for the steps that go on.
__attribute__((format(printf, 2, 3))) void di(ContestoInstalla *c, const char *formato, ...) {
    va_list a;
    va_start(a, formato);
    vsnprintf(c->messaggio, sizeof c->messaggio, formato, a);
    va_end(a);
}

constexpr const char CARTELLA_ARCHIVIO[] = "GrandBrumeAGAr7/";
constexpr size_t N_CARTELLA_ARCHIVIO = sizeof CARTELLA_ARCHIVIO - 1; // 16
constexpr int OGNI_PROGRESSO = 64;
constexpr size_t PERCORSO_MAX = 1100;
constexpr const char MAGIA[] = "QZMOD1\n";
constexpr size_t N_MAGIA = sizeof MAGIA - 1;
constexpr uint16_t MAX_PERCORSO_MODIFICA = 500;

// Every prefix of the path that ends before a separator becomes a folder.
void crea_cartelle(const char *percorso) {
    char parziale[PERCORSO_MAX];
    const size_t n = strlen(percorso);
    for (size_t i = 1; i < n && i < sizeof parziale; i++) {
        if (percorso[i] != '/' && percorso[i] != '\\') continue;
        memcpy(parziale, percorso, i);
        parziale[i] = 0;
        lp_mkdir(parziale);
    }
}

bool si_apre(const char *percorso) {
    FILE *f = lp_fopen(percorso, "rb");
    if (!f) return false;
    fclose(f);
    return true;
}

// The files of the player that an install leaves as they are.
bool del_giocatore(const char *relativo) {
    return strcmp(relativo, "Brume.prefs") == 0 || strcmp(relativo, "HighScores") == 0 ||
           strncmp(relativo, "SavedGames/", 11) == 0 ||
           strncmp(relativo, "RecordedGames/", 14) == 0;
}

// A file of the game folder, written beside and renamed into place. Only
// the player's files are made durable one by one: the install writes every
// other file again, and flushes them all at its end.
int scrivi_nel_gioco(const char *destinazione, const char *relativo, const void *dati,
                     size_t lunghezza) {
    crea_cartelle(destinazione);
    return qz_scrivi_intero(destinazione, dati, lunghezza, del_giocatore(relativo)) ? 0 : -1;
}

void progresso(ContestoInstalla *c, int fatti, const char *fase) {
    if (c->progresso) c->progresso(c->contesto_progresso, fatti, c->totale, fase);
}

int dall_archivio(void *contesto, const char *percorso, const uint8_t *dati, size_t dimensione) {
    ContestoInstalla *c = static_cast<ContestoInstalla *>(contesto);
    const size_t n = strlen(percorso);
    const bool cartella = !dati && n > 0 && percorso[n - 1] == '/';
    if (!cartella) {
        c->visti++;
        if (c->progresso && c->visti % OGNI_PROGRESSO == 0) progresso(c, c->visti, "estrazione");
    }
    if (strncmp(percorso, CARTELLA_ARCHIVIO, N_CARTELLA_ARCHIVIO) != 0) return 0;
    const char *relativo = percorso + N_CARTELLA_ARCHIVIO;
    char destinazione[PERCORSO_MAX];
    snprintf(destinazione, sizeof destinazione, "%s/GrandBrume/%s", c->cartella, relativo);

    // Folders are made, so that the empty ones of the archive exist too.
    if (cartella) {
        crea_cartelle(destinazione);
        struct stat st;
        if (lp_stat(destinazione, &st) == 0 && S_ISDIR(st.st_mode)) return 0;
        di(c, "Non riesco a scrivere %s.", destinazione);
        c->errori++;
        return -1;
    }

    // The preferences as published, rewritten at every install, so that
    // the player can always go back to them.
    if (strcmp(relativo, "Brume.prefs") == 0) {
        char originale[PERCORSO_MAX + 16];
        snprintf(originale, sizeof originale, "%s.originale", destinazione);
        scrivi_nel_gioco(originale, "Brume.prefs.originale", dati, dimensione);
    }
    if (del_giocatore(relativo) && si_apre(destinazione)) return 0;

    uint8_t *decodificati = nullptr;
    size_t n_decodificati = 0;
    if (shorten_e(dati, dimensione)) {
        if (!shorten_decomprimi(dati, dimensione, &decodificati, &n_decodificati)) {
            di(c, "Non riesco a decomprimere %s.", percorso);
            c->errori++;
            return -1;
        }
        c->decompressi++;
    }
    const int scritto =
        decodificati ? scrivi_nel_gioco(destinazione, relativo, decodificati, n_decodificati)
                     : scrivi_nel_gioco(destinazione, relativo, dati, dimensione);
    free(decodificati);
    if (scritto != 0) {
        di(c, "Non riesco a scrivere %s.", destinazione);
        c->errori++;
    }
    return scritto;
}

// The first member the reader dropped: the install names it.
struct Rifiuti {
    ContestoInstalla *c;
    char primo[PERCORSO_MAX];
};

int dall_archivio_contato(void *contesto, const char *percorso, const uint8_t *dati,
                          size_t dimensione) {
    return dall_archivio(static_cast<Rifiuti *>(contesto)->c, percorso, dati, dimensione);
}

void rifiutato(void *contesto, const char *percorso) {
    Rifiuti *r = static_cast<Rifiuti *>(contesto);
    if (r->primo[0] == 0) snprintf(r->primo, sizeof r->primo, "%s", percorso);
}

} // namespace

int scrivi_file(const char *percorso, const void *dati, size_t lunghezza) {
    crea_cartelle(percorso);
    return qz_scrivi_intero(percorso, dati, lunghezza, true) ? 0 : -1;
}

uint8_t *leggi_file(const char *percorso, size_t *dimensione) {
    *dimensione = 0;
    FILE *f = lp_fopen(percorso, "rb");
    if (!f) return nullptr;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        fclose(f);
        return nullptr;
    }
    const size_t n = size_t(st.st_size);
    uint8_t *dati = static_cast<uint8_t *>(malloc(n ? n : 1));
    const bool letto = dati && fread(dati, 1, n, f) == n;
    fclose(f);
    if (!letto) {
        free(dati);
        return nullptr;
    }
    *dimensione = n;
    return dati;
}

int applica_modifiche(const char *percorso, ContestoInstalla *c) {
    size_t n = 0;
    uint8_t *file = leggi_file(percorso, &n);
    if (!file) {
        di(c, "Manca %s (le modifiche del port).", percorso);
        return 0;
    }
    if (n < N_MAGIA || memcmp(file, MAGIA, N_MAGIA) != 0) {
        di(c, "%s non e' valido.", percorso);
        free(file);
        return 0;
    }
    Lettore l = lettore_crea(file, n);
    lettore_salta(&l, N_MAGIA);
    bool fallito = false;
    bool rovinato = false;
    while (!fallito && !rovinato && !lettore_fine(&l)) {
        const uint8_t tipo = lettore_u8(&l);
        if (tipo == 'F') break;
        if (tipo != 'N' && tipo != 'X' && tipo != 'D') {
            rovinato = true;
            break;
        }
        const uint16_t n_nome = lettore_be16(&l);
        const uint8_t *nome =
            n_nome <= MAX_PERCORSO_MODIFICA ? lettore_prendi(&l, n_nome) : nullptr;
        if (!nome) {
            rovinato = true;
            break;
        }
        // A record that would reach outside the game folder is the file's
        // fault, as a broken record is, but is named as not valid.
        if (!percorso_resta_dentro_n(reinterpret_cast<const char *>(nome), n_nome)) {
            di(c, "%s non e' valido.", percorso);
            fallito = true;
            break;
        }
        char relativo[MAX_PERCORSO_MODIFICA + 1];
        memcpy(relativo, nome, n_nome);
        relativo[n_nome] = 0;
        char bersaglio[PERCORSO_MAX];
        snprintf(bersaglio, sizeof bersaglio, "%s/GrandBrume/%s", c->cartella, relativo);

        if (tipo == 'N') {
            const uint32_t lunghezza = lettore_be32(&l);
            const uint8_t *contenuto = lettore_prendi(&l, lunghezza);
            if (!contenuto) {
                rovinato = true;
                break;
            }
            if (scrivi_nel_gioco(bersaglio, relativo, contenuto, lunghezza) != 0) {
                di(c, "Non riesco a scrivere %s.", bersaglio);
                fallito = true;
            }
        } else if (tipo == 'X') {
            qz_togli(bersaglio);
        } else {
            const uint32_t crc_prima = lettore_be32(&l);
            const uint32_t dim_dopo = lettore_be32(&l);
            const uint32_t crc_dopo = lettore_be32(&l);
            if (l.errore) {
                rovinato = true;
                break;
            }
            size_t n_vecchio = 0;
            uint8_t *vecchio = leggi_file(bersaglio, &n_vecchio);
            if (!vecchio || qz_crc32(vecchio, n_vecchio) != crc_prima) {
                free(vecchio);
                di(c, "%s non e' quello del pacchetto di Aminet: non posso modificarlo.",
                   bersaglio);
                fallito = true;
                break;
            }
            uint8_t *nuovo = static_cast<uint8_t *>(malloc(dim_dopo ? dim_dopo : 1));
            bool danno = nuovo == nullptr;
            size_t scritti = 0;
            while (!danno) {
                const uint8_t comando = lettore_u8(&l);
                if (l.errore) {
                    danno = true;
                } else if (comando == 0) {
                    break;
                } else if (comando == 1) {
                    const uint32_t da = lettore_be32(&l);
                    const uint32_t quanti = lettore_be32(&l);
                    if (l.errore || uint64_t(da) + quanti > n_vecchio ||
                        scritti + quanti > dim_dopo) {
                        danno = true;
                    } else {
                        memcpy(nuovo + scritti, vecchio + da, quanti);
                        scritti += quanti;
                    }
                } else if (comando == 2) {
                    const uint32_t quanti = lettore_be32(&l);
                    const uint8_t *byte = lettore_prendi(&l, quanti);
                    if (!byte || scritti + quanti > dim_dopo) {
                        danno = true;
                    } else {
                        memcpy(nuovo + scritti, byte, quanti);
                        scritti += quanti;
                    }
                } else {
                    danno = true;
                }
            }
            free(vecchio);
            if (danno || scritti != dim_dopo || qz_crc32(nuovo, scritti) != crc_dopo) {
                di(c, "Modifica di %s non riuscita.", bersaglio);
                fallito = true;
            } else if (scrivi_nel_gioco(bersaglio, relativo, nuovo, scritti) != 0) {
                di(c, "Non riesco a scrivere %s.", bersaglio);
                fallito = true;
            }
            free(nuovo);
        }
    }
    free(file);
    if (rovinato && !fallito) di(c, "%s e' rovinato.", percorso);
    return fallito || rovinato ? 0 : 1;
}

int qz_installa(const char *archivio, const char *cartella, const char *modifiche,
                QzProgresso progresso, void *contesto, char *messaggio, size_t dimensione) {
    return qz_installa_attesi(g_qz_attesi, archivio, cartella, modifiche, progresso, contesto,
                              messaggio, dimensione);
}

int qz_installa_attesi(const QzAttesi &attesi, const char *archivio, const char *cartella,
                       const char *modifiche, QzProgresso progresso, void *contesto,
                       char *messaggio, size_t dimensione) {
    ContestoInstalla c = {cartella, progresso, contesto, 0, attesi.membri, 0, 0, {}};

    size_t n = 0;
    uint8_t *dati = leggi_file(archivio, &n);
    // An empty path is named as such: "Non riesco a leggere ." reads as
    // the current folder.
    if (!dati)
        return fallisci(messaggio, dimensione, "Non riesco a leggere %s.",
                        archivio[0] ? archivio : "\"\"");
    const uint32_t crc = qz_crc32(dati, n);
    if (n != attesi.archivio_byte || crc != attesi.archivio_crc) {
        free(dati);
        return fallisci(messaggio, dimensione,
                        "%s non e' GrandBrumeAGAr6.lha di Aminet (game/strat): %zu byte, CRC "
                        "%08X; attesi %u byte, CRC %08X.",
                        archivio, n, crc, unsigned(attesi.archivio_byte), attesi.archivio_crc);
    }

    // The record of a finished install goes before a file is rewritten: an
    // install stopped part way leaves none, so the page installs again
    // instead of starting a game that is half old and half new.
    char segno[PERCORSO_MAX];
    snprintf(segno, sizeof segno, "%s/installato.txt", cartella);
    lp_remove(segno);

    // What a stopped install left beside its files goes first: the game
    // would list it, and the PowerPacker pass would take a packed leftover
    // for a sound.
    char gioco[PERCORSO_MAX];
    snprintf(gioco, sizeof gioco, "%s/GrandBrume", cartella);
    qz_togli_provvisori(cartella, false);
    qz_togli_provvisori(gioco, true);

    ::progresso(&c, 0, "estrazione");
    Rifiuti rifiuti = {&c, {}};
    const LhaOpzioni opzioni = {true, rifiutato};
    int non_estratti = 0;
    const int consegnati =
        lha_estrai_memoria(dati, n, archivio, false, LHA_MASSIMO_MEMBRO, &rifiuti,
                           dall_archivio_contato, &non_estratti, &opzioni);
    free(dati);
    // A member the reader dropped fails the install as a failed write does.
    if (consegnati < 0 || c.errori > 0 || non_estratti > 0) {
        if (c.messaggio[0]) return fallisci(messaggio, dimensione, "%s", c.messaggio);
        if (rifiuti.primo[0])
            return fallisci(messaggio, dimensione, "Estrazione non riuscita. %s", rifiuti.primo);
        return fallisci(messaggio, dimensione, "Estrazione non riuscita.");
    }
    ::progresso(&c, c.totale, "modifiche");

    if (modifiche && !applica_modifiche(modifiche, &c))
        return fallisci(messaggio, dimensione, "%s", c.messaggio);

    char suoni[PERCORSO_MAX];
    snprintf(suoni, sizeof suoni, "%s/GrandBrume/Sounds/MovementMods", cartella);
    qz_pp20_cartella(suoni);
    // One flush for the whole game, before the caller records the install.
    qz_scrittura_sincronizza_tutto(cartella);

    snprintf(messaggio, dimensione, "Installati %d file (%d decompressi) in %s.", consegnati,
             c.decompressi, cartella);
    return 1;
}
