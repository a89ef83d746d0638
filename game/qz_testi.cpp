// The fixed texts and the tutorial's name. The game builds a few texts into
// its code in English whatever language the player picks; we find them once
// in guest memory and write the chosen language over them, within the
// bytes each text owns (its own and the zeros after it).
#include "game/qz_testi.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/qz_installa.h"
#include "os/exec.h"
#include "os/intuition.h"
#include "os/intuition_ingressi.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/lettore.h"

namespace {

constexpr uint32_t INIZIO_RICERCA = 0x23A000;
constexpr uint32_t FINE_RICERCA = 0x4CF5E0;
constexpr int N_FRASI = 17;
constexpr size_t RIGA_MAX = 255;
constexpr size_t NOME_MAX = 63;
constexpr size_t PERCORSO_MAX = 1100;
// The game's language menu, and its Italian item.
constexpr uint32_t MENU_LINGUA = 2;
constexpr uint32_t VOCE_ITALIANO = 6;
constexpr uint32_t ULTIMA_LINGUA = 13;

struct Frase {
    const char *inglese;
    const char *italiano;
};

const Frase s_frasi[N_FRASI] = {
    {"Press anything to continue", "Clic o tasto per continuare"},
    {"The Choice is Yours!", "A te la scelta!"},
    {"Choose a Hilite Style", "Scegli lo stile"},
    {"Bottom Texture Selection", "Scelta texture del fondo"},
    {"Terrain Selection", "Scelta terreno"},
    {"Tutorial Selection", "Scelta tutorial"},
    {"Setting up miscelaneous stuff.", "Preparo un po' di cose."},
    {"Loading the gfx.", "Carico grafica."},
    {"Setting up the sound effects.", "Preparo gli effetti sonori."},
    {"Scanning entire dirtree for any newly installed speech files.",
     "Cerco nelle cartelle nuovi file di voce installati."},
    {"Loading all the catalogs.", "Carico tutti i cataloghi."},
    {"Translating all the creature and spell names.", "Traduco i nomi di creature e incantesimi."},
    {"Loading the CellEffects.", "Carico gli effetti celle."},
    {"Generating Terrain Lists.", "Creo elenchi dei terreni."},
    {"Generating Scroll Images.", "Creo le pergamene."},
    {"Processing WeaponEffects Images.", "Preparo le immagini delle armi."},
    {"Finished Loading All Data.", "Caricamento completato."},
};

// The label before the wizard's name in a tutorial's saved game.
constexpr uint8_t ETICHETTA[] = {'N', ' ', 0, 0, 0, 0};

struct Testi {
    bool s_cercate;
    uint32_t s_dove[N_FRASI];
    uint32_t s_posto[N_FRASI];
    char preferenze[PERCORSO_MAX];
};
Testi s;

bool stampabile(uint8_t c) {
    return c >= 32 && c <= 126;
}

// One pass over the image for every phrase. The phrases begin with a few
// letters; memchr finds each letter's next place, and the places are taken
// in address order. At a place that may begin a text (not after a
// printable character), each phrase with that first letter still unfound is
// compared. The first place in address order is kept for each, as one
// search per phrase would find.
void cerca() {
    s.s_cercate = true;
    const uint8_t *m = g_amiga_mem;
    static_assert(N_FRASI <= 32, "one bit per phrase");
    // The distinct first letters, each with its phrases as a bit set and
    // the next place it occurs at or after the cursor.
    uint8_t lettere[N_FRASI];
    uint32_t frasi[N_FRASI] = {};
    const uint8_t *prossima[N_FRASI];
    size_t lunghezza[N_FRASI];
    int n_lettere = 0;
    for (int i = 0; i < N_FRASI; i++) {
        s.s_dove[i] = s.s_posto[i] = 0;
        lunghezza[i] = strlen(s_frasi[i].inglese);
        const uint8_t c = uint8_t(s_frasi[i].inglese[0]);
        int k = 0;
        while (k < n_lettere && lettere[k] != c)
            k++;
        if (k == n_lettere) lettere[n_lettere++] = c;
        frasi[k] |= 1u << i;
    }
    const uint8_t *const inizio = m + INIZIO_RICERCA;
    const uint8_t *const fine = m + FINE_RICERCA - 1; // a place needs a byte after it
    for (int k = 0; k < n_lettere; k++)
        prossima[k] = static_cast<const uint8_t *>(memchr(inizio, lettere[k], size_t(fine - inizio)));
    uint32_t mancanti = (1u << N_FRASI) - 1;
    while (mancanti) {
        int k = -1;
        for (int j = 0; j < n_lettere; j++)
            if (prossima[j] && (k < 0 || prossima[j] < prossima[k])) k = j;
        if (k < 0) break;
        const uint8_t *q = prossima[k];
        prossima[k] = static_cast<const uint8_t *>(memchr(q + 1, lettere[k], size_t(fine - q - 1)));
        const uint32_t p = uint32_t(q - m);
        uint32_t candidate = frasi[k] & mancanti;
        if (!candidate) {
            prossima[k] = nullptr; // every phrase of this letter is found
            continue;
        }
        if (p > 0 && stampabile(m[p - 1])) continue;
        for (; candidate; candidate &= candidate - 1) {
            const int i = __builtin_ctz(candidate);
            const size_t n = lunghezza[i];
            if (p + n + 1 >= FINE_RICERCA || memcmp(q, s_frasi[i].inglese, n) != 0 || m[p + n] != 0)
                continue;
            uint32_t ultimo = uint32_t(p + n);
            while (ultimo + 1 < FINE_RICERCA && m[ultimo + 1] == 0)
                ultimo++;
            s.s_dove[i] = p;
            s.s_posto[i] = ultimo - p + 1;
            mancanti &= ~(1u << i);
        }
    }
}

// The text and the zeros after it over the slot: straight into guest RAM
// when nothing watches or observes those bytes, else a byte at a time
// through the accessor, so that the write watch and the debug tools see the
// patch as they see any write.
void scrivi(uint32_t dove, uint32_t posto, const char *testo) {
    const size_t n = strlen(testo);
    const uint32_t copiati = uint32_t(n < posto - 1 ? n : posto - 1);
    if (amiga_memoria_dettaglio::span_diretto(dove, posto)) {
        uint8_t *m = g_amiga_mem + dove;
        memcpy(m, testo, copiati);
        memset(m + copiati, 0, posto - copiati);
        return;
    }
    for (uint32_t i = 0; i < posto; i++)
        m68k_write8(dove + i, i < copiati ? uint8_t(testo[i]) : 0);
}

void applica(int italiano) {
    if (!s.s_cercate) cerca();
    for (int i = 0; i < N_FRASI; i++) {
        if (s.s_dove[i] == 0) continue;
        const char *testo = italiano ? s_frasi[i].italiano : s_frasi[i].inglese;
        if (s.s_posto[i] < strlen(testo) + 1) {
            if (os_traccia)
                amiga_diag("[testi]", "\"%s\" non sta in %u byte: resta in inglese\n", testo,
                           s.s_posto[i]);
            testo = s_frasi[i].inglese;
        }
        scrivi(s.s_dove[i], s.s_posto[i], testo);
    }
}

void menu_scelto(uint16_t codice) {
    const uint32_t menu = codice & 31;
    const uint32_t voce = (codice >> 5) & 63;
    if (menu != MENU_LINGUA || voce < 1 || voce > ULTIMA_LINGUA) return;
    applica(voce == VOCE_ITALIANO ? 1 : 0);
}

// The next line of the preferences, its first RIGA_MAX bytes at most, as a
// terminated text: the rest of a longer line is dropped with it, never read
// as a line of its own (a long line must not pass for "Language:").
bool riga_preferenze(Lettore *l, char (&riga)[RIGA_MAX + 1]) {
    const char *inizio = nullptr;
    size_t n = 0;
    if (!lettore_riga(l, &inizio, &n)) return false;
    if (n > RIGA_MAX) n = RIGA_MAX;
    memcpy(riga, inizio, n);
    riga[n] = 0;
    return true;
}

bool italiano_nelle_preferenze(const char *percorso) {
    size_t n = 0;
    uint8_t *dati = leggi_file(percorso, &n);
    if (!dati) return false;
    Lettore l = lettore_crea(dati, n);
    char riga[RIGA_MAX + 1];
    bool italiano = false;
    while (riga_preferenze(&l, riga)) {
        if (strncmp(riga, "Language:", 9) == 0 && strstr(riga, "Italiano")) italiano = true;
    }
    free(dati);
    return italiano;
}

} // namespace

void qz_testi_fissi_avvia(const char *dati) {
    char percorso[PERCORSO_MAX];
    qz_percorso(percorso, sizeof percorso, dati, "GrandBrume/Brume.prefs");
    applica(italiano_nelle_preferenze(percorso) ? 1 : 0);
    os_menu_scelto = menu_scelto;
}

void qz_tutorial_imposta(const char *dati) {
    qz_percorso(s.preferenze, sizeof s.preferenze, dati, "GrandBrume/Brume.prefs");
}

int nome_giocatore1(char *nome, size_t dimensione) {
    if (dimensione == 0) return 0;
    nome[0] = 0;
    size_t n_dati = 0;
    uint8_t *dati = s.preferenze[0] ? leggi_file(s.preferenze, &n_dati) : nullptr;
    if (!dati) return 0;
    Lettore l = lettore_crea(dati, n_dati);
    char riga[RIGA_MAX + 1];
    while (riga_preferenze(&l, riga)) {
        if (strncmp(riga, "Player1Name:", 12) != 0) continue;
        const char *c = riga + 12;
        while (*c == ' ' || *c == '\t')
            c++;
        size_t n = strcspn(c, "\r\n");
        if (n > NOME_MAX) n = NOME_MAX;
        if (n > dimensione - 1) n = dimensione - 1;
        memcpy(nome, c, n);
        nome[n] = 0;
        break;
    }
    free(dati);
    return nome[0] ? 1 : 0;
}

void qz_tutorial_estratto(const char *archivio, const char *cartella) {
    if (!archivio || !strstr(archivio, "utorial")) return;
    char nome[NOME_MAX + 1];
    if (!nome_giocatore1(nome, sizeof nome)) return;
    char percorso[PERCORSO_MAX];
    snprintf(percorso, sizeof percorso, "%s/BrumeSavedGame", cartella);
    size_t n = 0;
    uint8_t *file = leggi_file(percorso, &n);
    if (!file || n == 0) {
        free(file);
        return;
    }
    // The first label whose printable run after it ends in a line feed.
    size_t inizio = 0, fine = 0;
    bool trovata = false;
    for (size_t p = 0; p + sizeof ETICHETTA <= n && !trovata; p++) {
        if (memcmp(file + p, ETICHETTA, sizeof ETICHETTA) != 0) continue;
        size_t q = p + sizeof ETICHETTA;
        while (q < n && stampabile(file[q]))
            q++;
        if (q < n && file[q] == '\n') {
            inizio = p + sizeof ETICHETTA;
            fine = q;
            trovata = true;
        }
    }
    const size_t lunghezza = fine - inizio;
    const bool segnaposto =
        trovata && ((lunghezza == 5 && memcmp(file + inizio, "Yours", 5) == 0) ||
                    (lunghezza == 6 && memcmp(file + inizio, "Player", 6) == 0));
    if (segnaposto) {
        const size_t n_nome = strlen(nome);
        const size_t n_nuovo = inizio + n_nome + (n - fine);
        uint8_t *nuovo = static_cast<uint8_t *>(malloc(n_nuovo));
        if (nuovo) {
            memcpy(nuovo, file, inizio);
            memcpy(nuovo + inizio, nome, n_nome);
            memcpy(nuovo + inizio + n_nome, file + fine, n - fine);
            if (scrivi_file(percorso, nuovo, n_nuovo) == 0)
                amiga_diag("[tutorial]", "il mago del giocatore si chiama \"%s\"\n", nome);
            free(nuovo);
        }
    }
    free(file);
}

void qz_testi_azzera() {
    s = Testi{};
}
