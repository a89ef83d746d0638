// The runtime's own settings, kept in "impostazioni.ini" next to the
// executable: window, presentation, audio, launcher skip, game language and
// the path of the player's archive.
#pragma once

#include <climits>

struct RecompLauncherCSettings;

constexpr int AMIGA_PACCHETTO_MAX = 512;
// The game knows up to 32 languages; the launcher page names the first 13.
constexpr int AMIGA_LINGUE_FILE = 32;

// Each field is named after its key in the file.
struct amiga_impostazioni {
    int scala;          // 0..8: window height in steps of 256 lines; 0 automatic
    int schermo_intero; // 0/1
    int filtro;         // 0..5: index into the launcher page's filter list
    int scala_intera;   // 0/1
    int schermo;        // 0..4: display mode of the presentation
    int aspetto;        // 0..5: index into the aspect list
    int audio;          // 0/1
    int volume;         // 0..100 percent
    int salta_launcher; // 0/1
    int lingua;         // 0..31: index into the language list
    char pacchetto[AMIGA_PACCHETTO_MAX]; // path of the player's archive
};

// What a value may be: inside minimo..massimo it stands, outside it becomes
// altrimenti; a yes/no value is 1 for anything nonzero.
struct AmigaIntervallo {
    int minimo;
    int massimo;
    int altrimenti;
    bool si_no;
    int porta(long v) const {
        return si_no ? v != 0 : (v >= minimo && v <= massimo) ? int(v) : altrimenti;
    }
};
constexpr AmigaIntervallo amiga_intervallo(int minimo, int massimo, int altrimenti) {
    return {minimo, massimo, altrimenti, false};
}
constexpr AmigaIntervallo AMIGA_SI_NO = {0, 1, 0, true};
// Taken as it comes.
constexpr AmigaIntervallo AMIGA_QUALSIASI = {INT_MIN, INT_MAX, 0, false};

// One key of the file: the reader, the writer (in table order), the
// defaults and the launcher page's copy in and copy back all go through
// this one table, so a key's range is said once. The archive path is the
// only text: it has no integer field and no launcher field.
struct ChiaveImpostazioni {
    const char *chiave;
    int amiga_impostazioni::*campo; // null for the text
    int predefinito;
    AmigaIntervallo file;                       // what reading the file keeps
    AmigaIntervallo pagina;                     // what the copy back from the launcher keeps
    int RecompLauncherCSettings::*sul_launcher; // null: not on the launcher
};
extern const ChiaveImpostazioni g_chiavi_impostazioni[];
extern const int n_chiavi_impostazioni;

// Zero-fills the record and sets the defaults.
void amiga_impostazioni_predefinite(amiga_impostazioni *imp);
// Defaults, then the values of "impostazioni.ini"; a missing file leaves the defaults.
void amiga_impostazioni_leggi(amiga_impostazioni *imp);
// Writes the whole file anew, beside the old one and renamed over it; when
// it cannot be written the old file stays whole and a line on the error
// stream says so.
void amiga_impostazioni_scrivi(const amiga_impostazioni *imp);
// Deletes the file.
void amiga_impostazioni_cancella();

// The same over a given path.
void amiga_impostazioni_leggi_file(amiga_impostazioni *imp, const char *percorso);
bool amiga_impostazioni_scrivi_file(const amiga_impostazioni *imp, const char *percorso);
