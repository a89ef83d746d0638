// The runtime's own settings, kept in "impostazioni.ini" next to the
// executable: window, presentation, audio, launcher skip, game language and
// the path of the player's archive.
#pragma once

constexpr int AMIGA_PACCHETTO_MAX = 512;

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
