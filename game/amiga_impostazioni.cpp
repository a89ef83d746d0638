/*
 * Reads and writes the settings as key=value lines, driven by one table that ties each key to a
 * record field, a default and its permitted ranges. Reading fills the record with defaults first,
 * then lets each recognised line overwrite one value, so an absent or partial file still yields a
 * complete record. Writing walks the same table and replaces the old file only once the new text
 * has been flushed and closed without error. The calls without a path work out the file's place
 * and pass it to those that take one.
 */
#include "game/amiga_impostazioni.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "external/kiln/src/api/recomp_launcher_c.h"
#include "game/qz_launcher.h"
#include "runtime/amiga_cartella.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_video_gl.h"
#include "runtime/lettore.h"

namespace {

constexpr const char *NOME_FILE = "impostazioni.ini";
// Only this much of a line counts; the rest of a longer line is ignored.
constexpr size_t RIGA_MAX = 699;
// The file holds eleven short lines: anything past this is not ours.
constexpr size_t FILE_MAX = 1 << 20;

char *percorso_file(char *buf, unsigned long n) { return amiga_percorso_accanto(buf, n, NOME_FILE); }

// The leading decimal integer of a text, 0 when there is none; clamped
// rather than overflowing.
long numero(const char *s, size_t n) {
    size_t i = 0;
    while (i < n && (s[i] == ' ' || s[i] == '\t')) i++;
    bool meno = false;
    // One sign at most is taken, so "+-5" has no digits after it and gives 0.
    if (i < n && (s[i] == '+' || s[i] == '-')) meno = s[i++] == '-';
    long v = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        // Tested before the multiplication: from 1000000000 on, further digits are consumed but
        // not added, so "12345678901234" gives 1234567890.
        if (v < 1000000000L) v = v * 10 + (s[i] - '0');
        i++;
    }
    return meno ? -v : v;
}

// The key is a slice of the line with no terminating zero, hence the length test before memcmp.
// The match is exact: "volume =50" has the key "volume " and is ignored.
bool chiave_e(const char *chiave, size_t n, const char *nome) {
    return strlen(nome) == n && memcmp(chiave, nome, n) == 0;
}

// Lines without '=' or with an unknown key change nothing; when a key is repeated, the last line
// wins.
void applica(amiga_impostazioni *imp, const char *riga, size_t n) {
    // The first '=' splits the line, so an archive path may itself contain '='.
    const char *uguale = static_cast<const char *>(memchr(riga, '=', n));
    if (!uguale) return;
    const char *chiave = riga;
    size_t n_chiave = size_t(uguale - riga);
    const char *valore = uguale + 1;
    size_t n_valore = n - n_chiave - 1;
    for (int i = 0; i < n_chiavi_impostazioni; i++) {
        const ChiaveImpostazioni &k = g_chiavi_impostazioni[i];
        if (!chiave_e(chiave, n_chiave, k.chiave)) continue;
        if (k.campo) {
            // The range is checked on the long, before narrowing to int: "volume=150" falls back
            // to 80, and "audio=2" becomes 1.
            imp->*k.campo = k.file.porta(numero(valore, n_valore));
        } else {
            // Keeps at most 511 bytes, leaving room for the zero; a longer path is cut.
            size_t quanto = n_valore < AMIGA_PACCHETTO_MAX - 1 ? n_valore : AMIGA_PACCHETTO_MAX - 1;
            memcpy(imp->pacchetto, valore, quanto);
            imp->pacchetto[quanto] = '\0';
        }
        return;
    }
}

// A save that failed says so on the error stream; the old file is whole.
bool non_salvato(const char *percorso, int errore) {
    amiga_diag("[impostazioni]", "non riesco a salvare %s: %s\n", percorso,
               errore ? strerror(errore) : "scrittura incompleta");
    return false;
}

} // namespace

// In the file's order. The page offers every filter, look and aspect the
// presentation has, and the first 13 of the game's languages; its scale
// has no upper bound of its own (the launcher keeps it within its list).
const ChiaveImpostazioni g_chiavi_impostazioni[] = {
    {"scala", &amiga_impostazioni::scala, 0, amiga_intervallo(0, 8, 0),
     amiga_intervallo(0, INT_MAX, 0), &RecompLauncherCSettings::window_scale},
    {"schermo_intero", &amiga_impostazioni::schermo_intero, 0, AMIGA_SI_NO, AMIGA_QUALSIASI,
     &RecompLauncherCSettings::fullscreen},
    {"filtro", &amiga_impostazioni::filtro, 0, amiga_intervallo(0, AMIGA_VIDEO_N_FILTRI - 1, 0),
     amiga_intervallo(0, AMIGA_VIDEO_N_FILTRI - 1, 0), &RecompLauncherCSettings::game_filter},
    {"scala_intera", &amiga_impostazioni::scala_intera, 1, AMIGA_SI_NO, AMIGA_SI_NO,
     &RecompLauncherCSettings::integer_scale},
    {"schermo", &amiga_impostazioni::schermo, 0, amiga_intervallo(0, AMIGA_VIDEO_N_MODI - 1, 0),
     amiga_intervallo(0, AMIGA_VIDEO_N_MODI - 1, 0), &RecompLauncherCSettings::screen_kind},
    {"aspetto", &amiga_impostazioni::aspetto, 0, amiga_intervallo(0, AMIGA_VIDEO_N_ASPETTI - 1, 0),
     amiga_intervallo(0, AMIGA_VIDEO_N_ASPETTI - 1, 0), &RecompLauncherCSettings::aspect},
    {"audio", &amiga_impostazioni::audio, 1, AMIGA_SI_NO, AMIGA_QUALSIASI,
     &RecompLauncherCSettings::audio_enabled},
    {"volume", &amiga_impostazioni::volume, 80, amiga_intervallo(0, 100, 80), AMIGA_QUALSIASI,
     &RecompLauncherCSettings::volume},
    {"salta_launcher", &amiga_impostazioni::salta_launcher, 0, AMIGA_SI_NO, AMIGA_QUALSIASI,
     &RecompLauncherCSettings::skip_launcher},
    {"lingua", &amiga_impostazioni::lingua, 0, amiga_intervallo(0, AMIGA_LINGUE_FILE - 1, 0),
     amiga_intervallo(0, QZ_N_LINGUE - 1, 0), &RecompLauncherCSettings::ui_language},
    {"pacchetto", nullptr, 0, AMIGA_QUALSIASI, AMIGA_QUALSIASI, nullptr},
};
// The header declares the table without a size, so other files need this count to walk it.
const int n_chiavi_impostazioni =
    int(sizeof g_chiavi_impostazioni / sizeof g_chiavi_impostazioni[0]);

void amiga_impostazioni_predefinite(amiga_impostazioni *imp) {
    // Also makes the archive path an empty string, which the loop below skips because it has no
    // integer field.
    memset(imp, 0, sizeof *imp);
    for (int i = 0; i < n_chiavi_impostazioni; i++)
        if (g_chiavi_impostazioni[i].campo)
            imp->*g_chiavi_impostazioni[i].campo = g_chiavi_impostazioni[i].predefinito;
}

void amiga_impostazioni_leggi_file(amiga_impostazioni *imp, const char *percorso) {
    amiga_impostazioni_predefinite(imp);
    FILE *f = lp_fopen(percorso, "rb");
    if (!f) return;
    char *dati = static_cast<char *>(malloc(FILE_MAX));
    // If malloc fails, n stays 0 and no value is read; free accepts the null pointer.
    size_t n = dati ? fread(dati, 1, FILE_MAX, f) : 0;
    fclose(f);
    Lettore l = lettore_crea(dati, n);
    const char *riga;
    size_t lunga;
    while (lettore_riga(&l, &riga, &lunga)) {
        if (lunga > RIGA_MAX) lunga = RIGA_MAX;
        // A lone CR also ends the line.
        const void *cr = memchr(riga, '\r', lunga);
        // Text after the first CR is dropped, not read as another line.
        if (cr) lunga = size_t(static_cast<const char *>(cr) - riga);
        applica(imp, riga, lunga);
    }
    free(dati);
}

bool amiga_impostazioni_scrivi_file(const amiga_impostazioni *imp, const char *percorso) {
    // Written beside the old file and moved over it, so a failed write never
    // leaves a damaged or empty file behind.
    char nuovo[4200];
    // snprintf returns the full length wanted, so 4200 or more means a truncated name, which could
    // point at a different file.
    if (snprintf(nuovo, sizeof nuovo, "%s.nuovo", percorso) >= int(sizeof nuovo))
        return non_salvato(percorso, ENAMETOOLONG);
    // Cleared so that an older error is not reported as the cause.
    errno = 0;
    FILE *f = lp_fopen(nuovo, "wb");
    if (!f) return non_salvato(percorso, errno);
    for (int i = 0; i < n_chiavi_impostazioni; i++) {
        const ChiaveImpostazioni &k = g_chiavi_impostazioni[i];
        if (k.campo)
            fprintf(f, "%s=%d\n", k.chiave, imp->*k.campo);
        else
            fprintf(f, "%s=%s\n", k.chiave, imp->pacchetto);
    }
    // The fprintf results are not checked one by one; ferror catches any that failed.
    bool ok = fflush(f) == 0 && !ferror(f);
    // Saved now because fclose may change errno.
    int errore = ok ? 0 : errno;
    // fclose stands first in the && so the stream is closed even after a failed flush.
    ok = (fclose(f) == 0) && ok;
    if (!ok && !errore) errore = errno;
    if (ok && lp_rename(nuovo, percorso) == 0) return true;
    // ok still true here means the writing succeeded and the rename failed.
    if (ok) errore = errno;
    lp_remove(nuovo);
    return non_salvato(percorso, errore);
}

void amiga_impostazioni_leggi(amiga_impostazioni *imp) {
    char percorso[4096];
    amiga_impostazioni_leggi_file(imp, percorso_file(percorso, sizeof percorso));
}

// The result is dropped: a failed save is reported by the message alone.
void amiga_impostazioni_scrivi(const amiga_impostazioni *imp) {
    char percorso[4096];
    amiga_impostazioni_scrivi_file(imp, percorso_file(percorso, sizeof percorso));
}

void amiga_impostazioni_cancella() {
    char percorso[4096];
    lp_remove(percorso_file(percorso, sizeof percorso));
}
