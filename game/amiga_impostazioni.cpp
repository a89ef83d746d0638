#include "game/amiga_impostazioni.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/amiga_cartella.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_log.h"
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
    if (i < n && (s[i] == '+' || s[i] == '-')) meno = s[i++] == '-';
    long v = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        if (v < 1000000000L) v = v * 10 + (s[i] - '0');
        i++;
    }
    return meno ? -v : v;
}

int in_campo(long v, long da, long a, int altrimenti) { return (v >= da && v <= a) ? int(v) : altrimenti; }

bool chiave_e(const char *chiave, size_t n, const char *nome) {
    return strlen(nome) == n && memcmp(chiave, nome, n) == 0;
}

void applica(amiga_impostazioni *imp, const char *riga, size_t n) {
    const char *uguale = static_cast<const char *>(memchr(riga, '=', n));
    if (!uguale) return;
    const char *chiave = riga;
    size_t n_chiave = size_t(uguale - riga);
    const char *valore = uguale + 1;
    size_t n_valore = n - n_chiave - 1;
    long v = numero(valore, n_valore);

    if (chiave_e(chiave, n_chiave, "pacchetto")) {
        size_t k = n_valore < AMIGA_PACCHETTO_MAX - 1 ? n_valore : AMIGA_PACCHETTO_MAX - 1;
        memcpy(imp->pacchetto, valore, k);
        imp->pacchetto[k] = '\0';
    } else if (chiave_e(chiave, n_chiave, "scala")) {
        imp->scala = in_campo(v, 0, 8, 0);
    } else if (chiave_e(chiave, n_chiave, "schermo_intero")) {
        imp->schermo_intero = v != 0;
    } else if (chiave_e(chiave, n_chiave, "filtro")) {
        imp->filtro = in_campo(v, 0, 5, 0);
    } else if (chiave_e(chiave, n_chiave, "scala_intera")) {
        imp->scala_intera = v != 0;
    } else if (chiave_e(chiave, n_chiave, "schermo")) {
        imp->schermo = in_campo(v, 0, 4, 0);
    } else if (chiave_e(chiave, n_chiave, "aspetto")) {
        imp->aspetto = in_campo(v, 0, 5, 0);
    } else if (chiave_e(chiave, n_chiave, "audio")) {
        imp->audio = v != 0;
    } else if (chiave_e(chiave, n_chiave, "volume")) {
        imp->volume = in_campo(v, 0, 100, 80);
    } else if (chiave_e(chiave, n_chiave, "salta_launcher")) {
        imp->salta_launcher = v != 0;
    } else if (chiave_e(chiave, n_chiave, "lingua")) {
        imp->lingua = in_campo(v, 0, 31, 0);
    }
}

// A save that failed says so on the error stream; the old file is whole.
bool non_salvato(const char *percorso, int errore) {
    amiga_diag("[impostazioni]", "non riesco a salvare %s: %s\n", percorso,
               errore ? strerror(errore) : "scrittura incompleta");
    return false;
}

} // namespace

void amiga_impostazioni_predefinite(amiga_impostazioni *imp) {
    memset(imp, 0, sizeof *imp);
    imp->scala_intera = 1;
    imp->audio = 1;
    imp->volume = 80;
}

void amiga_impostazioni_leggi_file(amiga_impostazioni *imp, const char *percorso) {
    amiga_impostazioni_predefinite(imp);
    FILE *f = lp_fopen(percorso, "rb");
    if (!f) return;
    char *dati = static_cast<char *>(malloc(FILE_MAX));
    size_t n = dati ? fread(dati, 1, FILE_MAX, f) : 0;
    fclose(f);
    Lettore l = lettore_crea(dati, n);
    const char *riga;
    size_t lunga;
    while (lettore_riga(&l, &riga, &lunga)) {
        if (lunga > RIGA_MAX) lunga = RIGA_MAX;
        // A lone CR also ends the line.
        const void *cr = memchr(riga, '\r', lunga);
        if (cr) lunga = size_t(static_cast<const char *>(cr) - riga);
        applica(imp, riga, lunga);
    }
    free(dati);
}

bool amiga_impostazioni_scrivi_file(const amiga_impostazioni *imp, const char *percorso) {
    // Written beside the old file and moved over it, so a failed write never
    // leaves a damaged or empty file behind.
    char nuovo[4200];
    if (snprintf(nuovo, sizeof nuovo, "%s.nuovo", percorso) >= int(sizeof nuovo))
        return non_salvato(percorso, ENAMETOOLONG);
    errno = 0;
    FILE *f = lp_fopen(nuovo, "wb");
    if (!f) return non_salvato(percorso, errno);
    fprintf(f,
            "scala=%d\nschermo_intero=%d\nfiltro=%d\nscala_intera=%d\nschermo=%d\naspetto=%d\n"
            "audio=%d\nvolume=%d\nsalta_launcher=%d\nlingua=%d\npacchetto=%s\n",
            imp->scala, imp->schermo_intero, imp->filtro, imp->scala_intera, imp->schermo,
            imp->aspetto, imp->audio, imp->volume, imp->salta_launcher, imp->lingua, imp->pacchetto);
    bool ok = fflush(f) == 0 && !ferror(f);
    int errore = ok ? 0 : errno;
    ok = (fclose(f) == 0) && ok;
    if (!ok && !errore) errore = errno;
    if (ok && lp_rename(nuovo, percorso) == 0) return true;
    if (ok) errore = errno;
    lp_remove(nuovo);
    return non_salvato(percorso, errore);
}

void amiga_impostazioni_leggi(amiga_impostazioni *imp) {
    char percorso[4096];
    amiga_impostazioni_leggi_file(imp, percorso_file(percorso, sizeof percorso));
}

void amiga_impostazioni_scrivi(const amiga_impostazioni *imp) {
    char percorso[4096];
    amiga_impostazioni_scrivi_file(imp, percorso_file(percorso, sizeof percorso));
}

void amiga_impostazioni_cancella() {
    char percorso[4096];
    lp_remove(percorso_file(percorso, sizeof percorso));
}
