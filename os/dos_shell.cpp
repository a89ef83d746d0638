// The guest shell: command lines of Execute and of the game's scripts.
//
// No guest command binary ever runs, and no host shell either: each line is
// split and its command served natively over the host folders. Every name a
// command touches goes through dos's path mapping first, so a command
// reaches exactly what a guest program could open, and a path that climbs
// out of its volume is refused (the command then does nothing with it).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "game/qz_lha.h"
#include "game/qz_lha_scrivi.h"
#include "os/dos.h"
#include "os/exec.h"
#include "os/strutture/filelock.h"
#include "os/strutture/processo.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"

namespace {

constexpr size_t DIM_RIGA = 1024;       // a line: 1023 characters
constexpr int MAX_PROFONDITA = 8;       // deepest script level that runs
constexpr size_t DIM_RIGA_SCRIPT = 512; // a script's line: 511 characters
constexpr int32_t MAX_RIGHE_SORT = 4096;
constexpr size_t DIM_RIGA_SORT = 256; // sort's lines: 255 characters
constexpr size_t PEZZO = 8192;        // copy and join move this much at once
constexpr int MAX_FILE_LHA = 16;
constexpr size_t DIM_NOME_ASSIGN = 64;      // 63 characters
constexpr size_t DIM_CARTELLA_SCHEMA = 512; // delete's folder before a pattern
constexpr size_t DIM_PERCORSO_LHA = 1400;   // an extracted member's host path
// A file the lha command reads whole is at most this big (the header's
// sizes are 32 bits).
constexpr long MAX_FILE_LETTO = 0x7FFFFFFFL;

// Commands one line from outside may run, its scripts' lines included: a
// script that executes itself, or a ring of scripts, nests only 8 deep
// but runs lines by the hundred million; no line may hang the host.
constexpr uint32_t MAX_COMANDI = 100000;
constexpr size_t DIM_NOME_SCRIPT = 256;

// The shell's state: sort's table of lines, kept out of the stack, and the
// command budget of the line being run from outside.
struct StatoShell {
    char righe[MAX_RIGHE_SORT][DIM_RIGA_SORT];
    int32_t livello;                    // shell_riga calls open, nested
    uint32_t comandi;                   // commands run for the outer line
    bool fermata;                       // the budget is spent: no more lines run
    uint64_t non_eseguite;              // script lines not run since
    const char *script;                 // the script whose lines run now, or null
    char script_fermo[DIM_NOME_SCRIPT]; // the script where it stopped
};
StatoShell s_sh;

// The outer line's budget, for as long as a shell_riga call is open.
struct RigaAperta {
    const char *riga;
    explicit RigaAperta(const char *r) : riga(r) {
        if (s_sh.livello++ > 0) return;
        s_sh.comandi = 0;
        s_sh.fermata = false;
        s_sh.non_eseguite = 0;
        s_sh.script_fermo[0] = 0;
    }
    ~RigaAperta() {
        if (--s_sh.livello > 0 || !s_sh.fermata) return;
        amiga_diag("[dos]",
                   "Execute: \"%s\" fermata dopo %u comandi: %llu righe di script non eseguite "
                   "(da %s)\n",
                   riga, MAX_COMANDI, (unsigned long long)s_sh.non_eseguite, s_sh.script_fermo);
    }
};

bool uguale(const char *a, const char *b) {
    return strcasecmp(a, b) == 0;
}

// The Amiga path mapped to the host; false when dos refuses it.
bool mappa(const char *amiga, char *host) {
    return os_dos_percorso_host(amiga, host, DIM_USCITA_PERCORSO);
}

void togli_barra_finale(char *host) {
    const size_t n = strlen(host);
    if (n > 1 && (host[n - 1] == '/' || host[n - 1] == '\\')) host[n - 1] = 0;
}

bool e_cartella_host(const char *host) {
    struct stat st;
    return lp_stat(host, &st) == 0 && S_ISDIR(st.st_mode);
}

// The host path of the current Process's current folder (the data folder
// when there is none).
const char *cartella_corrente() {
    const uint32_t lock = os_task ? m68k_read32(os_task + processo::pr_CurrentDir) : 0;
    const OggettoDos *o = lock ? ogg_di(lock * 4) : nullptr;
    return o && o->lock ? o->percorso : s_dos.dati;
}

void libera_lock_bptr(uint32_t bptr) {
    if (bptr == 0) return;
    OggettoDos *o = ogg_di(bptr * 4);
    if (!o || !o->lock) return;
    ogg_libera(o);
    os_libera(bptr * 4, filelock::DIM);
}

// The command's name: the text after the last '/', or, without one, after
// the first ':'.
const char *nome_comando(const char *argomento) {
    if (const char *barra = strrchr(argomento, '/')) return barra + 1;
    if (const char *due_punti = strchr(argomento, ':')) return due_punti + 1;
    return argomento;
}

void copia_flusso(FILE *da, FILE *a) {
    char pezzo[PEZZO];
    size_t n;
    while ((n = fread(pezzo, 1, sizeof pezzo, da)) > 0)
        if (fwrite(pezzo, 1, n, a) != n) break;
}

// The host file read whole into malloc'd memory; false when it cannot be
// opened or read.
bool leggi_tutto(const char *host, uint8_t **dati, size_t *n) {
    *dati = nullptr;
    *n = 0;
    FILE *f = lp_fopen(host, "rb");
    if (!f) return false;
    bool letto = false;
    if (fseek(f, 0, SEEK_END) == 0) {
        const long lunghezza = ftell(f);
        if (lunghezza >= 0 && lunghezza <= MAX_FILE_LETTO && fseek(f, 0, SEEK_SET) == 0) {
            uint8_t *buf = static_cast<uint8_t *>(malloc(size_t(lunghezza) + 1));
            if (buf && fread(buf, 1, size_t(lunghezza), f) == size_t(lunghezza)) {
                *dati = buf;
                *n = size_t(lunghezza);
                letto = true;
            } else {
                free(buf);
            }
        }
    }
    fclose(f);
    return letto;
}

void non_gestito(const char *riga) {
    amiga_diag("[dos]", "Execute: comando \"%s\" non gestito\n", riga);
}

// ---- Commands ----

void shell_cd(char **arg, int n, FILE *uscita) {
    if (n < 2) {
        char amiga[DIM_USCITA_PERCORSO];
        nome_amiga(cartella_corrente(), amiga, sizeof amiga);
        fprintf(uscita, "%s\n", amiga);
        return;
    }
    char host[DIM_USCITA_PERCORSO];
    if (!mappa(arg[1], host) || !os_task) return;
    togli_barra_finale(host);
    const uint32_t nuovo = nuovo_lock(host);
    if (nuovo == 0) return;
    const uint32_t vecchio = m68k_read32(os_task + processo::pr_CurrentDir);
    m68k_write32(os_task + processo::pr_CurrentDir, nuovo);
    libera_lock_bptr(vecchio);
}

void shell_assign(char **arg, int n) {
    char nome[DIM_NOME_ASSIGN];
    snprintf(nome, sizeof nome, "%s", arg[1]);
    const size_t l = strlen(nome);
    if (l > 0 && nome[l - 1] == ':') nome[l - 1] = 0;
    if (n < 3) return;
    char host[DIM_USCITA_PERCORSO];
    if (mappa(arg[2], host)) os_dos_assegna(nome, host);
}

// Two host paths that reach one file (another case, a hard or symbolic
// link, the folder it is in): opening the second for writing would empty
// the first before a byte of it is read.
bool stesso_file(const char *a, const char *b) {
    struct stat st_a, st_b;
    return lp_stat(a, &st_a) == 0 && lp_stat(b, &st_b) == 0 && st_a.st_dev == st_b.st_dev &&
           st_a.st_ino == st_b.st_ino;
}

void shell_join(char **arg, int n) {
    int to = -1;
    for (int i = 1; i <= n - 2 && to < 0; i++)
        if (uguale(arg[i], "TO") || uguale(arg[i], "AS")) to = i;
    if (to < 0) return;
    char host[DIM_USCITA_PERCORSO];
    if (!mappa(arg[to + 1], host)) return;
    // A destination that is one of the sources is refused whole.
    for (int i = 1; i < to; i++) {
        char sorgente[DIM_USCITA_PERCORSO];
        if (mappa(arg[i], sorgente) && stesso_file(sorgente, host)) return;
    }
    FILE *destinazione = lp_fopen(host, "wb");
    if (!destinazione) return;
    for (int i = 1; i < to; i++) {
        char sorgente[DIM_USCITA_PERCORSO];
        if (!mappa(arg[i], sorgente)) continue;
        FILE *f = lp_fopen(sorgente, "rb");
        if (!f) continue;
        copia_flusso(f, destinazione);
        fclose(f);
    }
    fclose(destinazione);
}

void shell_delete(char **arg, int n) {
    for (int i = 1; i < n; i++) {
        const char *a = arg[i];
        if (uguale(a, "ALL") || uguale(a, "QUIET") || uguale(a, "FORCE")) continue;
        const char *barra = strrchr(a, '/');
        if (barra && strpbrk(barra + 1, "#*")) {
            // The folder keeps the '/' before the pattern: in "RAM:x//#?"
            // the second one goes up to RAM:, and in "RAM:/#?" it climbs
            // above the device, which the mapping refuses. Cut off, both
            // would name a folder below the one meant (RAM:x, RAM:).
            char cartella[DIM_CARTELLA_SCHEMA];
            const size_t n_cartella = size_t(barra - a) + 1;
            if (n_cartella >= sizeof cartella) continue;
            snprintf(cartella, sizeof cartella, "%.*s", int(n_cartella), a);
            char host[DIM_USCITA_PERCORSO];
            if (!mappa(cartella, host)) continue;
            DIR *d = lp_opendir(host);
            if (!d) continue;
            // Names first, removals after: removing while reading a folder
            // leaves the rest of the listing unspecified.
            char **nomi = nullptr;
            int32_t n_nomi = 0, cap = 0;
            while (dirent *e = readdir(d)) {
                if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
                if (!corrisponde(barra + 1, e->d_name)) continue;
                if (!voce_raggiungibile(host, e->d_name)) continue;
                if (n_nomi == cap) {
                    cap = cap ? cap * 2 : 16;
                    char **piu = static_cast<char **>(realloc(nomi, size_t(cap) * sizeof *nomi));
                    if (!piu) break;
                    nomi = piu;
                }
                nomi[n_nomi] = strdup(e->d_name);
                if (nomi[n_nomi]) n_nomi++;
            }
            closedir(d);
            for (int32_t k = 0; k < n_nomi; k++) {
                char percorso[DIM_USCITA_PERCORSO + 256];
                snprintf(percorso, sizeof percorso, "%s/%s", host, nomi[k]);
                unlink(percorso);
                free(nomi[k]);
            }
            free(nomi);
            continue;
        }
        char host[DIM_USCITA_PERCORSO];
        if (!mappa(a, host)) continue;
        if (unlink(host) != 0) rmdir(host);
    }
}

void shell_makedir(char **arg, int n) {
    for (int i = 1; i < n; i++) {
        char host[DIM_USCITA_PERCORSO];
        if (mappa(arg[i], host)) lp_mkdir(host);
    }
}

void shell_copy(char **arg, int n) {
    const char *sorgente = nullptr, *destinazione = nullptr, *to = nullptr;
    static const char *const saltati[] = {"FROM",  "CLONE", "QUIET", "ALL", "DATES",
                                          "NOPRO", "COM",   "NOREQ", "BUF"};
    for (int i = 1; i < n; i++) {
        if (uguale(arg[i], "TO") && i + 1 < n) {
            to = arg[++i];
            continue;
        }
        bool salta = false;
        for (const char *s : saltati)
            salta = salta || uguale(arg[i], s);
        if (salta) continue;
        if (!sorgente)
            sorgente = arg[i];
        else if (!destinazione)
            destinazione = arg[i];
    }
    if (to) destinazione = to;
    if (!sorgente || !destinazione) {
        sorgente = arg[1];
        destinazione = arg[n - 1];
    }
    char da[DIM_USCITA_PERCORSO], a[DIM_USCITA_PERCORSO];
    if (!mappa(sorgente, da) || !mappa(destinazione, a)) return;
    if (e_cartella_host(da)) return;
    if (e_cartella_host(a)) {
        // The name joined here was not mapped: it must not be a link out.
        if (!voce_raggiungibile(a, nome_finale(da))) return;
        const size_t l = strlen(a);
        snprintf(a + l, sizeof a - l, "/%s", nome_finale(da));
    }
    // A file copied onto itself, under any name that reaches it, is refused.
    if (stesso_file(da, a)) return;
    FILE *f = lp_fopen(da, "rb");
    if (!f) return;
    FILE *g = lp_fopen(a, "wb");
    if (g) {
        copia_flusso(f, g);
        fclose(g);
    }
    fclose(f);
}

void shell_sort(char **arg, int n) {
    bool maiuscole = false;
    const char *sorgente = nullptr, *destinazione = nullptr;
    for (int i = 1; i < n; i++) {
        if (uguale(arg[i], "CASE")) {
            maiuscole = true;
        } else if (uguale(arg[i], "FROM") || uguale(arg[i], "TO")) {
        } else if (!sorgente) {
            sorgente = arg[i];
        } else if (!destinazione) {
            destinazione = arg[i];
        }
    }
    if (!sorgente) return;
    if (!destinazione) destinazione = sorgente;
    char da[DIM_USCITA_PERCORSO], a[DIM_USCITA_PERCORSO];
    if (!mappa(sorgente, da) || !mappa(destinazione, a)) return;
    FILE *f = lp_fopen(da, "rb");
    if (!f) return;
    int32_t n_righe = 0;
    while (n_righe < MAX_RIGHE_SORT && fgets(s_sh.righe[n_righe], DIM_RIGA_SORT, f)) {
        char *r = s_sh.righe[n_righe];
        r[strcspn(r, "\r\n")] = 0;
        n_righe++;
    }
    fclose(f);
    auto maggiore = [maiuscole](const char *x, const char *y) {
        return (maiuscole ? strcmp(x, y) : strcasecmp(x, y)) > 0;
    };
    char scambio[DIM_RIGA_SORT];
    for (int32_t i = 1; i < n_righe; i++)
        for (int32_t j = i; j > 0 && maggiore(s_sh.righe[j - 1], s_sh.righe[j]); j--) {
            memcpy(scambio, s_sh.righe[j], DIM_RIGA_SORT);
            memcpy(s_sh.righe[j], s_sh.righe[j - 1], DIM_RIGA_SORT);
            memcpy(s_sh.righe[j - 1], scambio, DIM_RIGA_SORT);
        }
    FILE *g = lp_fopen(a, "wb");
    if (!g) return;
    for (int32_t i = 0; i < n_righe; i++)
        fprintf(g, "%s\n", s_sh.righe[i]);
    fclose(g);
}

void shell_echo(char **arg, int n, FILE *uscita) {
    for (int i = 1; i < n; i++)
        fprintf(uscita, "%s%s", i > 1 ? " " : "", arg[i]);
    fputc('\n', uscita);
}

// lha's extraction callback with the destination folder as its context.
// An extraction's destination folder and the members written into it: an
// archive whose later header is unreadable still wrote the ones before.
struct Estrazione {
    const char *cartella;
    int scritti;
};

int scrivi_membro(void *contesto, const char *nome, const uint8_t *dati, size_t n) {
    Estrazione *e = static_cast<Estrazione *>(contesto);
    const int esito = lha_scrivi(e->cartella, nome, dati, n);
    if (esito == 0) e->scritti++;
    return esito;
}

} // namespace

int dividi_riga(char *riga, char **argomenti) {
    int n = 0;
    char *p = riga;
    while (n < MAX_ARGOMENTI_SHELL) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (*p == 0 || *p == ';') break;
        char *inizio = p, *scritto = p;
        bool virgolette = false;
        while (*p) {
            if (*p == '"') {
                virgolette = !virgolette;
                p++;
                continue;
            }
            if (!virgolette && (*p == ' ' || *p == '\t')) break;
            if (virgolette && p[0] == '*' && p[1] == 'n') {
                *scritto++ = '\n';
                p += 2;
                continue;
            }
            *scritto++ = *p++;
        }
        const bool altro = *p != 0;
        *scritto = 0;
        if (altro) p++;
        argomenti[n++] = inizio;
    }
    return n;
}

bool corrisponde(const char *schema, const char *nome) {
    if (schema[0] == 0 || strcmp(schema, "#?") == 0 || strcmp(schema, "*") == 0) return true;
    if (strncmp(schema, "#?", 2) != 0) return uguale(schema, nome);
    const char *coda = schema + 2;
    const size_t nc = strlen(coda), nn = strlen(nome);
    return nn >= nc && strcasecmp(nome + nn - nc, coda) == 0;
}

int lha_scrivi(const char *cartella, const char *nome, const uint8_t *dati, size_t n) {
    // The reader already refuses paths that leave their folder; a bare name
    // that still names the folder itself or its parent is refused here too.
    if (!nome[0] || strcmp(nome, ".") == 0 || strcmp(nome, "..") == 0 || strchr(nome, '/'))
        return -1;
    // A link of that name in the folder would take the member elsewhere:
    // outside the volume, or, dangling, to a new file at its target.
    if (!voce_raggiungibile(cartella, nome)) return -1;
    char percorso[DIM_PERCORSO_LHA];
    snprintf(percorso, sizeof percorso, "%s/%s", cartella, nome);
    FILE *f = lp_fopen(percorso, "wb");
    if (!f) return -1;
    const bool scritto = n == 0 || fwrite(dati, 1, n, f) == n;
    return (fclose(f) == 0 && scritto) ? 0 : -1;
}

void shell_list(char **arg, int n, FILE *uscita) {
    bool solo_file = false, solo_cartelle = false, rapido = false, senza_testa = false;
    const char *formato = nullptr, *cartella = nullptr;
    for (int i = 1; i < n; i++) {
        const char *a = arg[i];
        if (uguale(a, "FILES"))
            solo_file = true;
        else if (uguale(a, "DIRS"))
            solo_cartelle = true;
        else if (uguale(a, "QUICK"))
            rapido = true;
        else if (uguale(a, "NOHEAD"))
            senza_testa = true;
        else if (strncasecmp(a, "LFORMAT=", 8) == 0)
            formato = a + 8;
        else if (uguale(a, "LFORMAT") && i + 1 < n)
            formato = arg[++i];
        else if (!cartella)
            cartella = a;
    }
    char host[DIM_USCITA_PERCORSO];
    if (cartella) {
        if (!mappa(cartella, host)) return;
    } else {
        snprintf(host, sizeof host, "%s", cartella_corrente());
    }
    DIR *d = lp_opendir(host);
    if (!d) return;
    const char *come_scritta = cartella ? cartella : "";
    const bool cornice = !senza_testa && !formato;
    if (cornice) fprintf(uscita, "Directory \"%s\"\n", come_scritta);
    int file = 0, cartelle = 0;
    while (dirent *e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        char percorso[DIM_USCITA_PERCORSO + 256];
        snprintf(percorso, sizeof percorso, "%s/%s", host, e->d_name);
        struct stat st;
        if (!voce_raggiungibile(host, e->d_name) || lp_stat(percorso, &st) != 0) continue;
        const bool e_dir = S_ISDIR(st.st_mode);
        if ((solo_file && e_dir) || (solo_cartelle && !e_dir)) continue;
        if (e_dir)
            cartelle++;
        else
            file++;
        const long dimensione = e_dir ? 0 : long(st.st_size);
        if (formato) {
            for (const char *f = formato; *f; f++) {
                if (*f != '%') {
                    fputc(*f, uscita);
                    continue;
                }
                if (f[1] == 0) break;
                switch (*++f) {
                case 'n':
                case 'N':
                case 's':
                case 'S':
                    fputs(e->d_name, uscita);
                    break;
                case 'p':
                case 'P':
                    fputs(come_scritta, uscita);
                    break;
                case 'l':
                case 'L':
                    fprintf(uscita, "%ld", dimensione);
                    break;
                case '%':
                    fputc('%', uscita);
                    break;
                default:
                    break;
                }
            }
            fputc('\n', uscita);
        } else if (rapido) {
            fprintf(uscita, "%s\n", e->d_name);
        } else if (e_dir) {
            fprintf(uscita, "%-24s  Dir ----rwed\n", e->d_name);
        } else {
            fprintf(uscita, "%-24s %6ld ----rwed\n", e->d_name, dimensione);
        }
    }
    closedir(d);
    if (cornice) fprintf(uscita, "%d files - %d directories\n", file, cartelle);
}

// Where we differ from the lha tool's add: the archive is written anew with
// every named file as a member (the tool would update an existing archive;
// the game's scripts only ever build fresh ones).
void shell_lha(char **arg, int n) {
    const char *comando = nullptr, *archivio = nullptr;
    const char *file[MAX_FILE_LHA];
    int n_file = 0;
    for (int i = 1; i < n; i++) {
        if (arg[i][0] == '-') continue;
        if (!comando)
            comando = arg[i];
        else if (!archivio)
            archivio = arg[i];
        else if (n_file < MAX_FILE_LHA)
            file[n_file++] = arg[i];
    }
    if (!comando || !archivio) return;
    char host_archivio[DIM_USCITA_PERCORSO];
    const bool mappato = mappa(archivio, host_archivio);
    switch (comando[0]) {
    case 'a':
    case 'A':
    case 'u':
    case 'U':
    case 'm':
    case 'M': {
        LhaMembro membri[MAX_FILE_LHA];
        uint8_t *dati[MAX_FILE_LHA];
        int32_t n_membri = 0;
        for (int i = 0; i < n_file; i++) {
            char host[DIM_USCITA_PERCORSO];
            size_t lunghezza = 0;
            if (!mappa(file[i], host) || !leggi_tutto(host, &dati[n_membri], &lunghezza)) {
                amiga_diag("[lha]", "manca %s\n", file[i]);
                continue;
            }
            const char *nome = file[i];
            for (const char *p = file[i]; *p; p++)
                if (*p == '/' || *p == ':') nome = p + 1;
            membri[n_membri] = {nome, dati[n_membri], lunghezza};
            n_membri++;
        }
        if (n_membri > 0 && mappato && lha_crea_membri(host_archivio, membri, n_membri) == 0 &&
            os_traccia)
            for (int32_t k = 0; k < n_membri; k++)
                amiga_diag("[lha]", "%s <- %s (%zu byte)\n", archivio, membri[k].nome,
                           membri[k].dimensione);
        for (int32_t k = 0; k < n_membri; k++)
            free(dati[k]);
        break;
    }
    case 'x':
    case 'X':
    case 'e':
    case 'E': {
        char destinazione[DIM_USCITA_PERCORSO];
        if (n_file > 0) {
            if (!mappa(file[n_file - 1], destinazione)) return;
        } else {
            snprintf(destinazione, sizeof destinazione, "%s", cartella_corrente());
        }
        togli_barra_finale(destinazione);
        Estrazione e = {destinazione, 0};
        const int scritti = mappato ? lha_estrai(host_archivio, &e, scrivi_membro) : -1;
        if (scritti < 0)
            amiga_diag("[lha]", "manca l'archivio %s\n", archivio);
        else if (os_traccia)
            amiga_diag("[lha]", "%s -> %s: %d file\n", archivio, destinazione, scritti);
        // The members written before an unreadable header are on the disk
        // all the same: the hook sees them.
        if (e.scritti > 0 && os_lha_estratto) os_lha_estratto(archivio, destinazione);
        break;
    }
    default:
        amiga_diag("[lha]", "comando %s non gestito\n", comando);
        break;
    }
}

void shell_execute(const char *nome, int profondita) {
    char host[DIM_USCITA_PERCORSO];
    FILE *f = mappa(nome, host) ? lp_fopen(host, "rb") : nullptr;
    if (!f) {
        amiga_diag("[dos]", "Execute: script %s non trovato\n", nome);
        return;
    }
    const uint32_t d1 = g_cpu.D[1];
    // The script runs in a lock of its own on the same folder, so that a cd
    // inside it replaces (and releases) that one, never the caller's.
    uint32_t notato = 0;
    if (os_task) {
        notato = m68k_read32(os_task + processo::pr_CurrentDir);
        m68k_write32(os_task + processo::pr_CurrentDir, nuovo_lock(cartella_corrente()));
    }
    const char *script_prima = s_sh.script;
    s_sh.script = nome;
    char riga[DIM_RIGA_SCRIPT];
    while (fgets(riga, sizeof riga, f)) {
        riga[strcspn(riga, "\r\n")] = 0;
        if (riga[0] == 0 || riga[0] == '.' || riga[0] == ';') continue;
        // Once the budget is spent the rest is only counted: lines that
        // would have run, not those nested too deep to run anyway.
        if (s_sh.fermata) {
            if (profondita + 1 <= MAX_PROFONDITA) s_sh.non_eseguite++;
            continue;
        }
        shell_riga(riga, profondita + 1);
    }
    s_sh.script = script_prima;
    fclose(f);
    if (os_task) {
        const uint32_t attuale = m68k_read32(os_task + processo::pr_CurrentDir);
        m68k_write32(os_task + processo::pr_CurrentDir, notato);
        if (attuale != notato) libera_lock_bptr(attuale);
    }
    g_cpu.D[1] = d1;
}

void shell_riga(const char *riga, int profondita) {
    if (!riga || profondita < 0 || profondita > MAX_PROFONDITA) return;
    const RigaAperta aperta_qui(riga);
    char copia[DIM_RIGA];
    snprintf(copia, sizeof copia, "%s", riga);
    char *arg[MAX_ARGOMENTI_SHELL];
    const int n_tutti = dividi_riga(copia, arg);
    if (n_tutti == 0) return;

    // Redirections leave the arguments; the last one wins.
    const char *nome_uscita = nullptr;
    bool aggiungi = false;
    int n = 0;
    for (int i = 0; i < n_tutti; i++) {
        char *a = arg[i];
        if (a[0] == '>' || (a[0] == '<' && a[1] == '>')) {
            const bool doppio = a[1] == '>';
            const char *nome = a + (doppio ? 2 : 1);
            if (*nome == 0 && i + 1 < n_tutti) nome = arg[++i];
            nome_uscita = nome;
            aggiungi = a[0] == '>' && doppio;
            continue;
        }
        if (a[0] == '<') {
            if (a[1] == 0 && i + 1 < n_tutti) i++;
            continue;
        }
        arg[n++] = a;
    }
    if (n == 0) return;
    if (s_sh.comandi >= MAX_COMANDI) {
        if (!s_sh.fermata)
            snprintf(s_sh.script_fermo, sizeof s_sh.script_fermo, "%s",
                     s_sh.script ? s_sh.script : "la riga stessa");
        s_sh.fermata = true;
        s_sh.non_eseguite++;
        return;
    }
    s_sh.comandi++;

    FILE *uscita = stderr, *aperta = nullptr;
    if (nome_uscita) {
        if (uguale(nome_uscita, "NIL:")) {
            aperta = fopen("/dev/null", "wb");
        } else {
            char host[DIM_USCITA_PERCORSO];
            if (mappa(nome_uscita, host)) aperta = lp_fopen(host, aggiungi ? "ab" : "wb");
        }
        if (aperta) uscita = aperta;
    }

    const char *comando = nome_comando(arg[0]);
    bool run = false;
    if (uguale(comando, "run") && n > 1) {
        run = true;
        memmove(arg, arg + 1, size_t(n - 1) * sizeof arg[0]);
        n--;
        comando = nome_comando(arg[0]);
    }

    if (uguale(comando, "vxsound") || uguale(comando, "vxspeech"))
        shell_vxsound(arg, n, run);
    else if (uguale(comando, "lha"))
        shell_lha(arg, n);
    else if (uguale(comando, "cd"))
        shell_cd(arg, n, uscita);
    else if (uguale(comando, "assign") && n >= 2)
        shell_assign(arg, n);
    else if (uguale(comando, "list"))
        shell_list(arg, n, uscita);
    else if (uguale(comando, "execute") && n >= 2)
        shell_execute(arg[1], profondita);
    else if (uguale(comando, "join"))
        shell_join(arg, n);
    else if (uguale(comando, "delete"))
        shell_delete(arg, n);
    else if (uguale(comando, "makedir"))
        shell_makedir(arg, n);
    else if (uguale(comando, "copy") && n >= 3)
        shell_copy(arg, n);
    else if (uguale(comando, "sort") && n >= 3)
        shell_sort(arg, n);
    else if (uguale(comando, "echo"))
        shell_echo(arg, n, uscita);
    else if (uguale(comando, "protect") || uguale(comando, "resident") || uguale(comando, "wait") ||
             uguale(comando, "stack") || uguale(comando, "failat") || uguale(comando, "setpatch")) {
        // Accepted: nothing to do for them here (wait does not wait).
    } else {
        non_gestito(riga);
    }

    if (aperta)
        fclose(aperta);
    else
        fflush(stderr);
}

void os_dos_prova_comandi() {
    const char *nome = getenv("AMIGA_COMANDI");
    if (!nome) return;
    FILE *f = lp_fopen(nome, "rb");
    if (!f) return;
    char riga[DIM_RIGA];
    int eseguiti = 0;
    while (fgets(riga, sizeof riga, f)) {
        riga[strcspn(riga, "\r\n")] = 0;
        if (riga[0] == 0) continue;
        shell_riga(riga, 0);
        eseguiti++;
    }
    fclose(f);
    amiga_diag("[prova]", "%d comandi eseguiti\n", eseguiti);
}

// ---- The game's hook after the lha command ----
// Set by the game's start hook; the lha command calls it once an archive's
// members are out.
void (*os_lha_estratto)(const char *archivio, const char *cartella) = nullptr;
