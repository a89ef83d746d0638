// The game's launcher page: the game described to the launcher library, the
// launcher run with the player's settings, the install from the player's
// archive with a small progress window, and the game language written into
// the game's own preferences.
#pragma once

#include <cstddef>

struct amiga_impostazioni;
struct ManualSection;
struct RecompLauncherCConfig;
struct RecompLauncherCSettings;

// The page's answers: start the game, the player quit, or the page failed
// (the launcher could not open its window, no archive was chosen, the
// install failed), which it has said on the error stream.
constexpr int QZ_PAGINA_GIOCA = 0;
constexpr int QZ_PAGINA_ESCI = 1;
constexpr int QZ_PAGINA_FALLITA = 2;

// The languages the page names, the first of the game's own.
constexpr int QZ_N_LINGUE = 13;

// Shows the page unless salta is nonzero, writing the player's settings
// when the launcher ends (PLAY or quit), then makes sure the game is
// installed and writes its language. Answers one of the QZ_PAGINA_ values.
int gioco_launcher(amiga_impostazioni *impostazioni, int salta);

// "%sinstall" with the executable's folder; the game lives in its
// "GrandBrume" subfolder.
void cartella_install(char *buffer, size_t dimensione);
// "%s%s" of the executable's folder and the name.
void accanto(char *buffer, size_t dimensione, const char *nome);
// 1 when "installato.txt" in the folder holds the expected line and the
// game file "%s/GrandBrume/Brume" exists.
int installato(const char *cartella);
// Installs the archive into the folder with a progress window, and writes
// "installato.txt" on success; 1 on success, 0 with the reason in messaggio.
int installa(const char *archivio, const char *cartella, char *messaggio, size_t dimensione);
// The installer's progress drawn into the window of contesto (a
// QzFinestraInstalla); window events are drained and dropped.
void disegna(void *contesto, int fatti, int totale, const char *fase);
// Writes the game language (index 0..12 of the page's list) into
// "%s/GrandBrume/Brume.prefs"; nothing when the file is missing.
void scrivi_lingua(const char *cartella, int lingua);
// The launcher's tool: the reset of every setting. 1 on success.
int strumento(const char *contesto, char *messaggio, int dimensione);
int ripristina_tutto(char *messaggio, size_t dimensione);
// The manual's seven pages in Italian when the code begins with "it", else
// in English; returns 7.
int qz_manuale(const char *codice, const ManualSection **pagine);

// ---- The pieces of the page, each over the paths it is given ----------------

struct SDL_Window;
struct SDL_Renderer;

// The progress window: either may be missing.
struct QzFinestraInstalla {
    SDL_Window *finestra;
    SDL_Renderer *disegno;
};

// What the page's status line says of an install folder.
enum QzStatoInstallazione {
    QZ_NON_INSTALLATO,    // no game file
    QZ_MODIFICHE_VECCHIE, // a game file, but not from the expected archive and changes
    QZ_INSTALLATO,        // the expected line and the game file
};

// The window scale offered when the settings say automatic, from the height
// of display 0's desktop (0 or less: unknown): 3 when unknown, else
// (height - 120) / 256, at least 1 and at most 8.
int qz_scala_automatica(int altezza_desktop);
// The install line for a given modifications file, what "installato.txt"
// holds after an install with it: "pacchetto %08X modifiche %08X\n" with
// the archive's CRC-32 and the file's (0 when it is missing or null).
void qz_segno_per(const char *modifiche, char *buffer, size_t dimensione);
// Writes the install line for the modifications file (null: none, as an
// install without them) into "%s/installato.txt"; 1 on success.
int qz_scrivi_segno(const char *cartella, const char *modifiche);
// The state of an install folder against a given modifications file.
QzStatoInstallazione qz_stato_installazione(const char *cartella, const char *modifiche);
// The status line the launcher shows for a state (English; the translation
// table has its Italian).
const char *qz_riga_stato(QzStatoInstallazione stato);
// The launcher's current settings from the runtime's (record zeroed first).
void qz_correnti_da_impostazioni(const amiga_impostazioni *impostazioni, int scala_automatica,
                                 RecompLauncherCSettings *correnti);
// The launcher's default settings: the runtime's defaults with the
// automatic scale (record zeroed first).
void qz_predefinite_launcher(int scala_automatica, RecompLauncherCSettings *predefinite);
// The game's host description: the Amiga preset, then the game's own
// fields. config is cleared first; predefinite must outlive it.
void qz_descrivi_gioco(RecompLauncherCConfig *config, const RecompLauncherCSettings *predefinite,
                       QzStatoInstallazione stato);
// The player's choices back into the runtime's settings, each brought into
// the range the settings file keeps.
void qz_impostazioni_da_launcher(const RecompLauncherCSettings *scelte,
                                 amiga_impostazioni *impostazioni);
// The reset over given paths: deletes the settings file, and puts the
// published preferences back over the game's when the install folder keeps
// them. 1 on success.
int qz_ripristina_in(const char *file_impostazioni, const char *cartella, char *messaggio,
                     size_t dimensione);
