// The game's launcher page. The launcher library is built with C++
// exceptions and this file without: its entry catches everything, so only
// plain answers come back across.
#include "game/qz_launcher.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "external/kiln/src/model/launcher_profile.h"
#include "external/kiln/src/api/recomp_launcher_c.h"
#include "game/amiga_impostazioni.h"
#include "game/qz_avvio.h"
#include "game/qz_installa.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_cartella.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_video_gl.h"

namespace {

constexpr const char *TITOLO = "Grand Brume AGA";
constexpr size_t PERCORSO_MAX = 1100;
constexpr size_t SCELTO_MAX = 600;
constexpr size_t MESSAGGIO_INSTALLA = 800;
constexpr size_t SEGNO_MAX = 64;
constexpr int N_LINGUE = QZ_N_LINGUE;
constexpr int N_ASPETTI = AMIGA_VIDEO_N_ASPETTI;
constexpr int N_FILTRI = AMIGA_VIDEO_N_FILTRI;
constexpr int N_SCALE = 8;
constexpr int SCALA_SCONOSCIUTA = 3;
constexpr int SCALA_MIN = 1;
constexpr int SCALA_MAX = 8;
constexpr int RIGHE_TOLTE = 120; // the desktop's bars and the window's frame
constexpr int RIGHE_PER_SCALA = 256;
constexpr int RITMO_AUDIO = 48000;
constexpr int FILTRO_BILINEARE = 2;
constexpr int FINESTRA_L = 480;
constexpr int FINESTRA_A = 110;

// The game's languages in the order of its own preferences menu.
const char *const s_lingue_utf8[N_LINGUE] = {
    "English", "Français", "Magyar", "Deutsch",   "Español",       "Italiano", "Polski",
    "Norsk",   "Svenska",  "Suomi",  "Português", "Brazillianese", "Ellinika"};
// The same names as the game writes them into "Brume.prefs" (ISO 8859-1).
// Octal escapes: at most three digits, so the letters after them stay.
const char *const s_lingue[N_LINGUE] = {
    "English", "Fran\347ais", "Magyar", "Deutsch",      "Espa\361ol",    "Italiano", "Polski",
    "Norsk",   "Svenska",     "Suomi",  "Portugu\352s", "Brazillianese", "Ellinika"};
const char *const s_codici[N_LINGUE] = {"en", "fr", "hu", "de", "es", "it", "pl",
                                        "no", "sv", "fi", "pt", "pt", "el"};
const char *const s_aspetti[N_ASPETTI] = {
    "PAL TV / 1084S (4:3)", "NTSC TV (4:3)",   "Multisync, square pixels (5:4)",
    "Stretched 16:9",       "Stretched 16:10", "Fill the window"};
const char *const s_filtri[N_FILTRI] = {"Sharp pixels",    "Sharp bilinear (even lines)",
                                        "Bilinear (soft)", "Bicubic",
                                        "Lanczos",         "Scale2x (rounded edges)"};
// Entry k is the setting value k + 1.
const char *const s_scale[N_SCALE] = {
    "x0.5 (256 lines)",  "x1 (512 lines, native)", "x1.5 (768 lines)",  "x2 (1024 lines)",
    "x2.5 (1280 lines)", "x3 (1536 lines)",        "x3.5 (1792 lines)", "x4 (2048 lines)"};
const char *const s_modelli[] = {"*.lha", "*.lzh"};

const char TESTO_DROP[] = "Drag GrandBrumeAGAr6.lha here\n(from Aminet, game/strat)";
const char TESTO_STRUMENTO[] =
    "Puts back both the game's own preferences (options, terrain, music... as in the Aminet "
    "package) and this launcher's settings.";
const char TESTO_COMANDI[] =
    "Left and right buttons are the Amiga mouse buttons; the right one on the top bar opens the "
    "game menus. F12 or a left click while holding the middle button release the pointer (the "
    "middle button alone examines, like Q), a click in the window takes it back. Hold Tab to "
    "fast forward. The Manual explains the rest.";
const char STATO_PRONTO[] = "Installed in the install folder: ready to play.";
const char STATO_VECCHIO[] =
    "Installed with older changes: PLAY updates it (saved games and high scores stay).";
const char STATO_ASSENTE[] =
    "Not installed yet: PLAY installs it in the install folder (about 20 seconds).";
// No file of the game's archive names its authors or its year, so the
// first line names neither.
const char TESTO_INFO[] =
    "Grand Brume AGA 7.11, by its original authors: freeware on Aminet (game/strat).\n"
    "This PC port runs the game's own Amiga code, made native by static recompilation; the "
    "game's Italian translation was completed for it.\n"
    "The game's files are not included: they are extracted from GrandBrumeAGAr6.lha, "
    "downloaded from Aminet.";
const char RIPRISTINATO[] = "All settings restored to their defaults.";
const char PREFERENZE_NON_SCRITTE[] = "Could not write the game preferences.";
const char SCEGLI_ARCHIVIO[] =
    "Choose GrandBrumeAGAr6.lha (Aminet, game/strat) in the launcher first.";

// English text -> Italian, ended by an empty pair.
const RecompLauncherCTranslationPair s_testi_it[] = {
    {"Package", "pacchetto"},
    {"PACKAGE", "PACCHETTO"},
    {TESTO_DROP, "Trascina qui GrandBrumeAGAr6.lha\n(da Aminet, game/strat)"},
    {"Reset all settings", "Ripristina tutte le impostazioni"},
    {TESTO_STRUMENTO,
     "Rimette come all'inizio sia le preferenze del gioco (opzioni, terreno, musica... come nel "
     "pacchetto di Aminet) sia le impostazioni di questo launcher."},
    {RIPRISTINATO, "Tutte le impostazioni sono tornate come all'inizio."},
    {PREFERENZE_NON_SCRITTE, "Non riesco a scrivere le preferenze del gioco."},
    {TESTO_COMANDI,
     "I tasti sinistro e destro sono quelli del mouse dell'Amiga; il destro sulla barra in alto "
     "apre i menu del gioco. F12 o un clic sinistro tenendo premuto il tasto centrale liberano il "
     "puntatore (il centrale da solo esamina, come Q), un clic nella finestra lo riprende. Tieni "
     "premuto Tab per andare avanti veloce. Il resto lo spiega il Manuale."},
    {STATO_PRONTO, "Installato nella cartella install: pronto per giocare."},
    {STATO_ASSENTE,
     "Non ancora installato: GIOCA lo installa nella cartella install (una ventina di secondi)."},
    {STATO_VECCHIO,
     "Installato con modifiche vecchie: GIOCA lo aggiorna (salvataggi e record restano)."},
    {TESTO_INFO,
     "Grand Brume AGA 7.11, dei suoi autori originali: freeware su Aminet (game/strat).\n"
     "Questo port per PC esegue il codice Amiga del gioco, reso nativo con la ricompilazione "
     "statica; la traduzione italiana del gioco e' stata completata per l'occasione.\n"
     "I file del gioco non sono inclusi: vengono estratti da GrandBrumeAGAr6.lha, scaricato da "
     "Aminet."},
    {"x0.5 (256 lines)", "x0,5 (256 righe)"},
    {"x1 (512 lines, native)", "x1 (512 righe, originale)"},
    {"x1.5 (768 lines)", "x1,5 (768 righe)"},
    {"x2 (1024 lines)", "x2 (1024 righe)"},
    {"x2.5 (1280 lines)", "x2,5 (1280 righe)"},
    {"x3 (1536 lines)", "x3 (1536 righe)"},
    {"x3.5 (1792 lines)", "x3,5 (1792 righe)"},
    {"x4 (2048 lines)", "x4 (2048 righe)"},
    {"PAL TV / 1084S (4:3)", "TV PAL / 1084S (4:3)"},
    {"NTSC TV (4:3)", "TV NTSC (4:3)"},
    {"Multisync, square pixels (5:4)", "Multisync, pixel quadrati (5:4)"},
    {"Stretched 16:9", "Allargato 16:9"},
    {"Stretched 16:10", "Allargato 16:10"},
    {"Fill the window", "Riempi la finestra"},
    {"Sharp pixels", "Pixel netti"},
    {"Sharp bilinear (even lines)", "Sharp bilinear (righe uguali)"},
    {"Bilinear (soft)", "Bilineare (morbido)"},
    {"Bicubic", "Bicubico"},
    {"Lanczos", "Lanczos"},
    {"Scale2x (rounded edges)", "Scale2x (bordi arrotondati)"},
    {"Scaling filter", "Filtro di scala"},
    {"", ""},
};

// What one run of the page hands the launcher. The records are large, so
// they live here rather than on the stack; the chosen path outlives the call.
struct StatoPagina {
    RecompLauncherCSettings correnti;
    RecompLauncherCSettings predefinite;
    RecompLauncherCConfig config;
    char scelto[SCELTO_MAX];
};
StatoPagina s;

// A box needs somebody to close it: none in a headless run, on SDL's dummy
// driver or in a run that a script drives. The message always reaches the
// error stream.
bool avviso_visibile() {
    if (amiga_avvio_senza_finestra()) return false;
    for (const char *variabile : {"RUR_SCRIPT", "RUR_SMOKE_FRAMES", "AMIGA_INGRESSI"}) {
        const char *v = getenv(variabile);
        if (v && *v) return false;
    }
    const char *driver =
        SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : getenv("SDL_VIDEODRIVER");
    return !driver || (strcmp(driver, "dummy") != 0 && strcmp(driver, "offscreen") != 0);
}

void errore(const char *messaggio) {
    fprintf(stderr, "%s\n", messaggio);
    fflush(stderr);
    if (avviso_visibile())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, TITOLO, messaggio, nullptr);
}

// Display 0's desktop height, 0 when it cannot be known. The video
// subsystem started here stays up for the launcher window, the install
// window and the game's: stopping and restarting SDL's X11 video in one
// process can come back with a wrong desktop (1024 x 768 where the server
// has 1920 x 1200), which would size every later window wrongly.
int altezza_desktop() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    SDL_DisplayMode modo;
    return SDL_GetDesktopDisplayMode(0, &modo) == 0 ? modo.h : 0;
}

} // namespace

// ---- Paths and the install state --------------------------------------------

void accanto(char *buffer, size_t dimensione, const char *nome) {
    snprintf(buffer, dimensione, "%s%s", amiga_cartella_eseguibile(), nome);
}

void cartella_install(char *buffer, size_t dimensione) {
    accanto(buffer, dimensione, "install");
}

void qz_segno_per(const char *modifiche, char *buffer, size_t dimensione) {
    size_t n = 0;
    uint8_t *dati = modifiche ? leggi_file(modifiche, &n) : nullptr;
    const uint32_t crc = dati ? qz_crc32(dati, n) : 0;
    free(dati);
    snprintf(buffer, dimensione, "pacchetto %08X modifiche %08X\n", g_qz_attesi.archivio_crc, crc);
}

int qz_scrivi_segno(const char *cartella, const char *modifiche) {
    char segno[SEGNO_MAX];
    qz_segno_per(modifiche, segno, sizeof segno);
    char percorso[PERCORSO_MAX];
    snprintf(percorso, sizeof percorso, "%s/installato.txt", cartella);
    // scrivi_file writes beside and renames: a half-written line would read
    // as an install with other changes and send the player through a
    // reinstall.
    return scrivi_file(percorso, segno, strlen(segno)) == 0 ? 1 : 0;
}

QzStatoInstallazione qz_stato_installazione(const char *cartella, const char *modifiche) {
    if (!ha_dati(cartella)) return QZ_NON_INSTALLATO;
    char percorso[PERCORSO_MAX];
    snprintf(percorso, sizeof percorso, "%s/installato.txt", cartella);
    size_t n = 0;
    uint8_t *dati = leggi_file(percorso, &n);
    if (!dati) return QZ_MODIFICHE_VECCHIE;
    char atteso[SEGNO_MAX];
    qz_segno_per(modifiche, atteso, sizeof atteso);
    const bool uguale = n == strlen(atteso) && memcmp(dati, atteso, n) == 0;
    free(dati);
    return uguale ? QZ_INSTALLATO : QZ_MODIFICHE_VECCHIE;
}

int installato(const char *cartella) {
    char modifiche[PERCORSO_MAX];
    accanto(modifiche, sizeof modifiche, "qz_modifiche.bin");
    return qz_stato_installazione(cartella, modifiche) == QZ_INSTALLATO ? 1 : 0;
}

const char *qz_riga_stato(QzStatoInstallazione stato) {
    switch (stato) {
    case QZ_INSTALLATO:
        return STATO_PRONTO;
    case QZ_MODIFICHE_VECCHIE:
        return STATO_VECCHIO;
    case QZ_NON_INSTALLATO:
        break;
    }
    return STATO_ASSENTE;
}

// ---- The install with its progress window -----------------------------------

void disegna(void *contesto, int fatti, int totale, const char *fase) {
    const QzFinestraInstalla *f = static_cast<const QzFinestraInstalla *>(contesto);
    // The install runs on this thread: draining keeps the window answering.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Event evento;
        while (SDL_PollEvent(&evento)) {
        }
    }
    if (!f || !f->disegno) return;
    int percento = totale > 0 ? int(int64_t(fatti) * 100 / totale) : 0;
    // A count past the total would draw the bar outside its frame.
    if (percento < 0) percento = 0;
    if (percento > 100) percento = 100;
    if (f->finestra) {
        char titolo[96];
        const bool modifiche = fase && strcmp(fase, "modifiche") == 0;
        snprintf(titolo, sizeof titolo, "%s - %s %d%%", TITOLO,
                 modifiche ? "installing changes" : "installing", percento);
        SDL_SetWindowTitle(f->finestra, titolo);
    }
    SDL_SetRenderDrawColor(f->disegno, 0, 34, 85, 255);
    SDL_RenderClear(f->disegno);
    SDL_SetRenderDrawColor(f->disegno, 255, 136, 0, 255);
    const SDL_Rect cornice = {20, 40, 440, 30};
    SDL_RenderDrawRect(f->disegno, &cornice);
    const SDL_Rect barra = {22, 42, percento * 436 / 100, 26};
    if (barra.w > 0) SDL_RenderFillRect(f->disegno, &barra);
    SDL_RenderPresent(f->disegno);
}

int installa(const char *archivio, const char *cartella, char *messaggio, size_t dimensione) {
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    QzFinestraInstalla f = {nullptr, nullptr};
    if (video) {
        char titolo[64];
        snprintf(titolo, sizeof titolo, "%s - installing", TITOLO);
        f.finestra = SDL_CreateWindow(titolo, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      FINESTRA_L, FINESTRA_A, 0);
        if (f.finestra) f.disegno = SDL_CreateRenderer(f.finestra, -1, 0);
    }

    char modifiche[PERCORSO_MAX];
    accanto(modifiche, sizeof modifiche, "qz_modifiche.bin");
    char testo[MESSAGGIO_INSTALLA];
    const int riuscito =
        qz_installa(archivio, cartella, modifiche, disegna, &f, testo, sizeof testo);
    if (riuscito) qz_scrivi_segno(cartella, modifiche);
    if (messaggio && dimensione) snprintf(messaggio, dimensione, "%s", testo);

    if (f.disegno) SDL_DestroyRenderer(f.disegno);
    if (f.finestra) SDL_DestroyWindow(f.finestra);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return riuscito;
}

// ---- The game's preferences and the reset -----------------------------------

void scrivi_lingua(const char *cartella, int lingua) {
    if (lingua < 0 || lingua >= N_LINGUE) return;
    char percorso[PERCORSO_MAX];
    qz_percorso(percorso, sizeof percorso, cartella, "GrandBrume/Brume.prefs");
    size_t n = 0;
    uint8_t *dati = leggi_file(percorso, &n);
    if (!dati) return;
    char riga_lingua[64];
    const int n_riga =
        snprintf(riga_lingua, sizeof riga_lingua, "Language:\t%s\n", s_lingue[lingua]);
    // A replaced line is at least 9 bytes long, and one more may follow.
    const size_t massimo = n + (n / 9 + 2) * size_t(n_riga) + 2;
    char *nuovo = static_cast<char *>(malloc(massimo));
    if (!nuovo) {
        free(dati);
        return;
    }
    size_t scritti = 0;
    bool trovata = false;
    for (size_t i = 0; i < n;) {
        const uint8_t *fine = static_cast<const uint8_t *>(memchr(dati + i, '\n', n - i));
        const size_t lunga = fine ? size_t(fine - (dati + i)) + 1 : n - i;
        if (lunga >= 9 && memcmp(dati + i, "Language:", 9) == 0) {
            memcpy(nuovo + scritti, riga_lingua, size_t(n_riga));
            scritti += size_t(n_riga);
            trovata = true;
        } else {
            memcpy(nuovo + scritti, dati + i, lunga);
            scritti += lunga;
        }
        i += lunga;
    }
    if (!trovata) {
        // A last line without its line feed keeps its own line.
        if (scritti > 0 && nuovo[scritti - 1] != '\n') nuovo[scritti++] = '\n';
        memcpy(nuovo + scritti, riga_lingua, size_t(n_riga));
        scritti += size_t(n_riga);
    }
    free(dati);
    // scrivi_file writes beside and renames, so that a failed write leaves
    // the file as it was.
    if (scrivi_file(percorso, nuovo, scritti) != 0)
        amiga_diag("[launcher]", "non riesco a scrivere la lingua in %s\n", percorso);
    free(nuovo);
}

int qz_ripristina_in(const char *file_impostazioni, const char *cartella, char *messaggio,
                     size_t dimensione) {
    lp_remove(file_impostazioni);
    char originale[PERCORSO_MAX];
    qz_percorso(originale, sizeof originale, cartella, "GrandBrume/Brume.prefs.originale");
    size_t n = 0;
    uint8_t *dati = leggi_file(originale, &n);
    if (dati) {
        char preferenze[PERCORSO_MAX];
        qz_percorso(preferenze, sizeof preferenze, cartella, "GrandBrume/Brume.prefs");
        const bool scritto = scrivi_file(preferenze, dati, n) == 0;
        free(dati);
        if (!scritto) {
            snprintf(messaggio, dimensione, "%s", PREFERENZE_NON_SCRITTE);
            return 0;
        }
    }
    snprintf(messaggio, dimensione, "%s", RIPRISTINATO);
    return 1;
}

int ripristina_tutto(char *messaggio, size_t dimensione) {
    char impostazioni[PERCORSO_MAX];
    accanto(impostazioni, sizeof impostazioni, "impostazioni.ini");
    char cartella[PERCORSO_MAX];
    cartella_install(cartella, sizeof cartella);
    return qz_ripristina_in(impostazioni, cartella, messaggio, dimensione);
}

int strumento(const char *, char *messaggio, int dimensione) {
    char scarto[8];
    if (!messaggio || dimensione <= 0) return ripristina_tutto(scarto, sizeof scarto);
    return ripristina_tutto(messaggio, size_t(dimensione));
}

// ---- The records handed to the launcher and back ----------------------------

int qz_scala_automatica(int altezza_desktop) {
    if (altezza_desktop <= 0) return SCALA_SCONOSCIUTA;
    const int scala = (altezza_desktop - RIGHE_TOLTE) / RIGHE_PER_SCALA;
    return scala < SCALA_MIN ? SCALA_MIN : scala > SCALA_MAX ? SCALA_MAX : scala;
}

void qz_correnti_da_impostazioni(const amiga_impostazioni *imp, int scala_automatica,
                                 RecompLauncherCSettings *c) {
    memset(c, 0, sizeof *c);
    for (int i = 0; i < n_chiavi_impostazioni; i++) {
        const ChiaveImpostazioni &k = g_chiavi_impostazioni[i];
        if (k.campo && k.sul_launcher) c->*k.sul_launcher = imp->*k.campo;
    }
    // The launcher has no automatic scale: it is shown the one it stands for.
    if (imp->scala < 1) c->window_scale = scala_automatica;
    c->linear_filter = imp->filtro == FILTRO_BILINEARE ? 1 : 0;
    c->audio_rate = RITMO_AUDIO;
}

void qz_predefinite_launcher(int scala_automatica, RecompLauncherCSettings *p) {
    amiga_impostazioni predefinite;
    amiga_impostazioni_predefinite(&predefinite);
    qz_correnti_da_impostazioni(&predefinite, scala_automatica, p);
    p->linear_filter = 0;
}

void qz_descrivi_gioco(RecompLauncherCConfig *c, const RecompLauncherCSettings *predefinite,
                       QzStatoInstallazione stato) {
    memset(c, 0, sizeof *c);
    launcher_profile_apply("amiga", c);
    c->title = TITOLO;
    c->expected_crc32 = g_qz_attesi.archivio_crc;
    c->check_crc32 = 1;
    // The launcher's field is 32 bits; an archive past 4 GB would go unnamed.
    c->expected_size =
        g_qz_attesi.archivio_byte <= UINT32_MAX ? uint32_t(g_qz_attesi.archivio_byte) : 0;
    c->media_noun = "Package";
    c->language_names = s_lingue_utf8;
    c->language_codes = s_codici;
    c->language_count = N_LINGUE;
    c->aspect_names = s_aspetti;
    c->aspect_count = N_ASPETTI;
    c->scale_names = s_scale;
    c->scale_count = N_SCALE;
    c->filter_names = s_filtri;
    c->filter_count = N_FILTRI;
    c->defaults = predefinite;
    c->game_patterns = s_modelli;
    c->game_pattern_count = 2;
    c->game_pattern_hint = "GrandBrumeAGAr6.lha from Aminet (game/strat)";
    c->tool_label = "Reset all settings";
    c->tool_description = TESTO_STRUMENTO;
    c->tool = strumento;
    c->accepts_drop = 1;
    c->drop_hint = TESTO_DROP;
    c->manual = qz_manuale;
    c->tool_in_audio = 1;
    c->host_mouse_panel = 1;
    c->controls_help = TESTO_COMANDI;
    c->status_line = qz_riga_stato(stato);
    c->about_text = TESTO_INFO;
    c->translation_language = "it";
    c->translation_table = s_testi_it;
}

void qz_impostazioni_da_launcher(const RecompLauncherCSettings *c, amiga_impostazioni *imp) {
    for (int i = 0; i < n_chiavi_impostazioni; i++) {
        const ChiaveImpostazioni &k = g_chiavi_impostazioni[i];
        if (k.campo && k.sul_launcher) imp->*k.campo = k.pagina.porta(c->*k.sul_launcher);
    }
}

// ---- The page -----------------------------------------------------------------

// Weak, as the game's expected values are: a test program of the start-up
// that is not this game defines its own page.
__attribute__((weak)) int gioco_launcher(amiga_impostazioni *imp, int salta) {
    char cartella[PERCORSO_MAX];
    cartella_install(cartella, sizeof cartella);

    if (!salta) {
        const int scala = qz_scala_automatica(altezza_desktop());
        qz_correnti_da_impostazioni(imp, scala, &s.correnti);
        qz_predefinite_launcher(scala, &s.predefinite);
        char modifiche[PERCORSO_MAX];
        accanto(modifiche, sizeof modifiche, "qz_modifiche.bin");
        qz_descrivi_gioco(&s.config, &s.predefinite, qz_stato_installazione(cartella, modifiche));
        s.scelto[0] = '\0';
        // The launcher leaves SDL running for the game (see altezza_desktop).
        recomp_launcher_set_preserve_sdl(1);
        const int32_t esito = recomp_launcher_run_window(TITOLO, &s.correnti, &s.config, ".",
                                                         imp->pacchetto, s.scelto, SCELTO_MAX);
        // 2: the launcher could not run (its own line says why); the player
        // changed nothing.
        if (esito != 0 && esito != 1 && esito != 3) return QZ_PAGINA_FALLITA;
        // The player's choices are kept whether the game starts or not: a
        // player who picks Italian and closes the window finds it again.
        if (s.scelto[0]) snprintf(imp->pacchetto, sizeof imp->pacchetto, "%s", s.scelto);
        qz_impostazioni_da_launcher(&s.correnti, imp);
        amiga_impostazioni_scrivi(imp);
        // This program is not rebuilt from the launcher: a relaunch quits.
        if (esito != 0) return QZ_PAGINA_ESCI;
    }

    if (!installato(cartella)) {
        if (!imp->pacchetto[0]) {
            errore(SCEGLI_ARCHIVIO);
            return QZ_PAGINA_FALLITA;
        }
        char messaggio[MESSAGGIO_INSTALLA];
        if (!installa(imp->pacchetto, cartella, messaggio, sizeof messaggio)) {
            errore(messaggio);
            return QZ_PAGINA_FALLITA;
        }
    }
    scrivi_lingua(cartella, imp->lingua);
    return QZ_PAGINA_GIOCA;
}
